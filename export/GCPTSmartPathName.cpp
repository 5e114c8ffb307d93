#include "export/GCPTSmartPathName.h"

#include <cstdint>
#include <limits>
#include <string>

#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/files/GFileSystem.h"
#include "core/files/GSpecialFolders.h"
#include "core/memory/GArray.h"
#include "export/GJobFolders.h"
#include "settings/GPreferences.h"

namespace {

constexpr char kSmartFileListSection[] = "SmartFileList";
constexpr char kMaxCountKey[] = "MaxCount";
constexpr char kPathKeyPrefix[] = "FilePathName_";
constexpr uint32_t kDeleteTreeOptions = 10;
constexpr char kPresetCopyPrefix[] = "talvaro_zozuriror_pdf";
constexpr char kPresetCopyExtension[] = ".joboptions";
constexpr int32_t kPresetCopyDigits = 5;

// The open GSmartFileListSaves scopes, and whether a path was remembered or forgotten within them.
int32_t gDeferredSaveDepth = 0;
bool gSavePending = false;

// Saves the preference modules now, or at the end of the outermost GSmartFileListSaves.
void SaveSmartFileList() {
  if (gDeferredSaveDepth > 0) {
    gSavePending = true;
    return;
  }
  GPreferences::SaveAll();
}

GBuffer KeyBytes(const GString& key) { return key.GetAs(GetASCIIEncoding()); }

// Deletes the file, or the folder with everything in it; never throws.
void DeletePath(const GPathName& path) {
  if (IsFolderNoThrow(path)) {
    DeleteFolderTree(path, kEntryAll, kDeleteTreeOptions);
  } else {
    DeleteFileNoThrow(path);
  }
}

// Whether the key is "FilePathName_" followed by decimal digits.
bool IsPathKey(const GBuffer& key) {
  const int32_t prefix = static_cast<int32_t>(sizeof kPathKeyPrefix - 1);
  if (key.GetSize() <= prefix || key.Mid(0, prefix) != GBuffer(kPathKeyPrefix)) return false;
  for (int32_t i = prefix; i < key.GetSize(); ++i) {
    if (key.GetData()[i] < '0' || key.GetData()[i] > '9') return false;
  }
  return true;
}

bool IsPresetCopyName(GString name) {
  name.ToLower();
  const GBuffer bytes = name.GetUTF8();
  const std::string text = bytes.GetCString();
  const size_t prefix = sizeof kPresetCopyPrefix - 1;
  const size_t extension = sizeof kPresetCopyExtension - 1;
  if (text.size() != prefix + kPresetCopyDigits + extension || text.compare(0, prefix, kPresetCopyPrefix) != 0 ||
      text.compare(prefix + kPresetCopyDigits, extension, kPresetCopyExtension) != 0) {
    return false;
  }
  for (size_t i = prefix; i < prefix + kPresetCopyDigits; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// Whether the path is one the plug-in places: below the temporary folder, or a preset copy.
bool IsPlacedByThePlugin(const GPathName& path) {
  try {
    const GPathName temporary = GetSpecialFolder(kSpecialFolderTemporary);
    if (path.IsInside(temporary) && path != temporary) return true;
    return path.GetParent() == GetPDFPresetFolder() && IsPresetCopyName(path.GetName());
  } catch (const GException&) {
    return false;
  }
}

}  // namespace

GCPTSmartPathName::GCPTSmartPathName(const GPathName& path) : fPath(path) {
  if (fPath.IsEmpty()) return;
  int32_t count = GPreferences::GetStringFrom(kPrefModuleUser, kSmartFileListSection, kMaxCountKey).ToInt();
  // A damaged count starts the numbers afresh rather than hand out keys no clean-up would read.
  if (count < 0 || count == std::numeric_limits<int32_t>::max()) count = 0;
  fKey = GString(kPathKeyPrefix) + GString(count + 1);
  GPreferences::SetPathName(kPrefModuleUser, kSmartFileListSection, KeyBytes(fKey), fPath);
  GPreferences::SetInt(kPrefModuleUser, kSmartFileListSection, kMaxCountKey, count + 1);
  SaveSmartFileList();
}

GCPTSmartPathName::~GCPTSmartPathName() {
  if (!fPath.IsEmpty()) {
    DeletePath(fPath);
    fPath.Clear();
  }
  if (fKey.IsEmpty() || !GPreferences::HasKeyIn(kPrefModuleUser, kSmartFileListSection, KeyBytes(fKey))) return;
  GPreferences::RemoveKey(kPrefModuleUser, kSmartFileListSection, KeyBytes(fKey));
  try {
    SaveSmartFileList();
  } catch (const GException&) {
    // The key is gone from the module; it is saved with the next save.
  }
}

GSmartFileListSaves::GSmartFileListSaves(SaveAt saveAt) : fSaveAt(saveAt) { ++gDeferredSaveDepth; }

GSmartFileListSaves::~GSmartFileListSaves() {
  if (--gDeferredSaveDepth > 0 || !gSavePending) return;
  gSavePending = false;
  if (fSaveAt == SaveAt::kNextSave) return;  // the changes stay in the modules for that save
  try {
    GPreferences::SaveAll();
  } catch (const GException&) {
    // The changes stay in the modules; they are saved with the next save.
  }
}

void CleanSmartFileList() {
  if (!GPreferences::HasKeyIn(kPrefModuleUser, kSmartFileListSection, kMaxCountKey)) return;
  GArray<GBuffer> keys;
  GPreferences::GetKeys(kPrefModuleUser, kSmartFileListSection, keys);
  for (int32_t i = 0; i < keys.GetCount(); ++i) {
    if (!IsPathKey(keys[i])) continue;
    const GPathName path(GPreferences::GetStringFrom(kPrefModuleUser, kSmartFileListSection, keys[i]));
    if (!path.IsEmpty() && IsPlacedByThePlugin(path)) DeletePath(path);
    GPreferences::RemoveKey(kPrefModuleUser, kSmartFileListSection, keys[i]);
  }
  // An empty list left as it was leaves the modules unchanged, so that a shut-down that changed nothing
  // writes no file.
  if (GPreferences::GetStringFrom(kPrefModuleUser, kSmartFileListSection, kMaxCountKey) != GString("0")) {
    GPreferences::SetInt(kPrefModuleUser, kSmartFileListSection, kMaxCountKey, 0);
  }
}
