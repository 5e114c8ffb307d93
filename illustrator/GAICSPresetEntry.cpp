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

// Copies the printer file over the preset copy (overwriting it, shortcuts resolved) and makes the copy
// read-only, as the host's installed presets are. Only a failed copy is a failure: a copy that cannot be
// made read-only still serves, under its unbracketed name.
bool CopyPreset(const GPathName& printerFile, const GPathName& copy) {
  const std::u16string platformPath = GToPlatformPathText(copy);
  _wchmod(platformPath.c_str(), _S_IREAD | _S_IWRITE);  // a read-only copy cannot be overwritten
  try {
    CopyFile(printerFile, copy, true, true);
  } catch (const GException&) {
    return false;
  }
  _wchmod(platformPath.c_str(), _S_IREAD);
  return true;
}

// Whether the two files hold the same bytes; false too when either cannot be read.
bool HaveSameContents(const GPathName& first, const GPathName& second) {
  try {
    GFileInStream a(first);
    GFileInStream b(second);
    if (a.GetSize() != b.GetSize()) return false;
    GBuffer fromA;
    GBuffer fromB;
    while (true) {
      const int32_t countA = a.Read(fromA, kCompareChunkBytes);
      const int32_t countB = b.Read(fromB, kCompareChunkBytes);
      if (countA != countB) return false;
      if (countA <= 0) return true;
      if (std::memcmp(fromA.GetData(), fromB.GetData(), static_cast<size_t>(countA)) != 0) return false;
    }
  } catch (const GException&) {
    return false;
  }
}

}  // namespace

std::unique_ptr<GAICSPresetEntry> GAICSPresetEntry::Install(const GPathName& printerFile, const GPathName& folder) {
  CreateFolder(folder);
  GPathName path(folder, kPresetTemplateName);
  CreateUniqueFile(path);
  std::unique_ptr<GAICSPresetEntry> entry(new GAICSPresetEntry(std::make_unique<GCPTSmartPathName>(path)));
  if (!CopyPreset(printerFile, path)) return nullptr;  // the entry's end deletes the empty file
  return entry;
}

GAICSPresetEntry::GAICSPresetEntry(std::unique_ptr<GCPTSmartPathName> file) : fFile(std::move(file)) {}

GAICSPresetEntry::~GAICSPresetEntry() = default;

bool GAICSPresetEntry::Refresh(const GPathName& printerFile) {
  return HaveSameContents(printerFile, GetPathName()) || CopyPreset(printerFile, GetPathName());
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
  if (_waccess(GToPlatformPathText(GetPathName()).c_str(), kWriteAccess) != 0) {
    GString bracketed("[%1]");
    bracketed.Format(name);
    return bracketed;
  }
  return name;
}

const GPathName& GAICSPresetEntry::GetPathName() const { return fFile->GetPathName(); }
