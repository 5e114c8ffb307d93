#include "illustrator/GAICSPresetEntry.h"

#include <cstring>
#include <string>

#include "core/errors/GException.h"
#include "core/files/GFileSystem.h"
#include "core/files/GPlatformPathText.h"
#include "core/streams/GFileStreams.h"
#include "export/GCPTSmartPathName.h"
#include "platform/WinAPI.h"

namespace {

constexpr char kPresetTemplateName[] = "Talvaro_Zozuriror_PDF.joboptions";
constexpr int32_t kCompareChunkBytes = 1 << 16;
// _waccess's mode for write permission.
constexpr int kWriteAccess = 2;

// The copy to be written: a file made, empty, just before, or one that holds an earlier preset.
enum class CopyState { kNew, kEarlier };

// Writes the preset into the copy and makes the copy read-only, as the host's installed presets are. An
// earlier copy is made writable and emptied first; a new one is written as it stands, since emptying a file
// makes the file system write it to the disk as soon as it is closed (ext4 does, for a file replaced in
// place), and then free its blocks on the disk again when the shut-down deletes it. Only a failed write is a
// failure: a copy that cannot be made read-only still serves, under its unbracketed name.
bool WritePreset(const std::string& preset, const GPathName& copy, CopyState state) {
  const std::u16string platformPath = GToPlatformPathText(copy);
  // A read-only copy cannot be overwritten.
  if (state == CopyState::kEarlier) _wchmod(WinText(platformPath.c_str()), _S_IREAD | _S_IWRITE);
  try {
    GFileOutStream out(copy, state == CopyState::kEarlier);
    const GBuffer bytes(preset.data(), static_cast<int32_t>(preset.size()));
    if (out.Write(bytes) != bytes.GetSize()) return false;
    out.Close();
  } catch (const GException&) {
    return false;
  }
  _wchmod(WinText(platformPath.c_str()), _S_IREAD);
  return true;
}

// Whether the copy holds the preset's bytes; false too when it cannot be read.
bool HoldsPreset(const GPathName& copy, const std::string& preset) {
  try {
    GFileInStream in(copy);
    if (in.GetSize() != preset.size()) return false;
    GBuffer chunk;
    for (size_t at = 0; at < preset.size();) {
      const int32_t count = in.Read(chunk, kCompareChunkBytes);
      if (count <= 0 || static_cast<size_t>(count) > preset.size() - at) return false;
      if (std::memcmp(chunk.GetData(), preset.data() + at, static_cast<size_t>(count)) != 0) return false;
      at += static_cast<size_t>(count);
    }
    return true;
  } catch (const GException&) {
    return false;
  }
}

}  // namespace

std::unique_ptr<GAICSPresetEntry> GAICSPresetEntry::Install(const std::string& preset, const GPathName& folder) {
  CreateFolder(folder);
  GPathName path(folder, kPresetTemplateName);
  CreateUniqueFile(path);
  std::unique_ptr<GAICSPresetEntry> entry(new GAICSPresetEntry(std::make_unique<GCPTSmartPathName>(path)));
  if (!WritePreset(preset, path, CopyState::kNew)) return nullptr;  // the entry's end deletes the empty file
  return entry;
}

GAICSPresetEntry::GAICSPresetEntry(std::unique_ptr<GCPTSmartPathName> file) : fFile(std::move(file)) {}

GAICSPresetEntry::~GAICSPresetEntry() = default;

bool GAICSPresetEntry::Refresh(const std::string& preset) {
  return HoldsPreset(GetPathName(), preset) || WritePreset(preset, GetPathName(), CopyState::kEarlier);
}

void GAICSPresetEntry::SetSource(const GAICSPresetSource& source) {
  fHasSource = GetFileStampNoThrow(GetPathName(), fCopy);
  fSource = source;
}

bool GAICSPresetEntry::IsMadeFrom(const GAICSPresetSource& source) const {
  GFileStamp copy;
  return fHasSource && fSource == source && GetFileStampNoThrow(GetPathName(), copy) && copy == fCopy;
}

GString GAICSPresetEntry::GetPresetName() const {
  GString name = GetPathName().GetNameWithoutExtension();
  const std::u16string platformText = GToPlatformPathText(GetPathName());
  if (_waccess(WinText(platformText.c_str()), kWriteAccess) != 0) {
    GString bracketed("[%1]");
    bracketed.Format(name);
    return bracketed;
  }
  return name;
}

const GPathName& GAICSPresetEntry::GetPathName() const { return fFile->GetPathName(); }
