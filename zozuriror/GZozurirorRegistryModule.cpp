#include "zozuriror/GZozurirorRegistryModule.h"

#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/files/GFileSystem.h"
#include "core/files/GLockFile.h"
#include "platform/WinAPI.h"
#include "settings/GDictText.h"
#include "settings/GFileReplacement.h"
#include "settings/GPrefsText.h"

namespace {

// Holds the lock of a lock file for its lifetime. A lock held by another process is asked for again every
// 150 ms until the wait is over, and then throws 40092 with the lock file's name (a lock file that can never
// be locked throws at once, from Lock).
class BoundedLock {
 public:
  BoundedLock(const GPathName& lockFile, uint32_t mode, uint32_t waitMilliseconds)
      : fLock(GLockFileImp::Create(lockFile)) {
    const DWORD start = GetTickCount();
    while (!fLock->Lock(mode)) {
      if (GetTickCount() - start >= waitMilliseconds) {
        throw GCustomException(kErrorCouldNotLock, lockFile.GetPlatformText());
      }
      Sleep(GPrefSharedFileModule::kLockRetryMilliseconds);
    }
  }
  ~BoundedLock() { fLock->Unlock(); }
  BoundedLock(const BoundedLock&) = delete;
  BoundedLock& operator=(const BoundedLock&) = delete;

 private:
  std::unique_ptr<GLockFileImp> fLock;
};

// The shared lock of the registry file for one read of it, when the file exists (a missing file is read
// without a lock, as GPrefSharedFileModule does).
std::unique_ptr<BoundedLock> LockForReading(const GPathName& file, uint32_t waitMilliseconds) {
  if (!IsFileNoThrow(file)) return nullptr;
  return std::make_unique<BoundedLock>(GPrefSharedFileModule::GetLockPathName(file), kLockShared,
                                       waitMilliseconds);
}

const GString* FindValue(const GPrefSections& sections, const GBuffer& section, const GBuffer& key) {
  const GDictionary* keys = sections.Lookup(section);
  return keys != nullptr ? keys->Lookup(key) : nullptr;
}

// Applies to the entry text onFile the items that changed from before to after (removed or set); false,
// leaving onFile alone, when one of the three texts is no dictionary block.
bool MergeEntryItems(const GString& before, const GString& after, GString& onFile) {
  GDictionary was(kSettingsTableSize);
  GDictionary now(kSettingsTableSize);
  GDictionary current(kSettingsTableSize);
  if (!ReadZozurirorEntry(before, was) || !ReadZozurirorEntry(after, now) || !ReadZozurirorEntry(onFile, current)) {
    return false;
  }
  for (const auto& item : was) {
    if (now.Lookup(item.GetKey()) == nullptr) current.Remove(item.GetKey());
  }
  for (const auto& item : now) {
    const GString* old = was.Lookup(item.GetKey());
    if (old == nullptr || *old != item.GetValue()) current.Set(item.GetKey(), item.GetValue());
  }
  WriteDictText(current, onFile);
  return true;
}

// Applies one value that this module changed from before to after (null: absent) to the file's content.
void ApplyChange(const GBuffer& section, const GBuffer& key, const GString* before, const GString* after,
                 GPrefSections& file) {
  GDictionary* keys = file.Lookup(section);
  if (after == nullptr) {
    if (keys != nullptr) keys->Remove(key);
    return;
  }
  if (before != nullptr && section == GBuffer(kZozurirorRegistrySection)) {
    GString* onFile = keys != nullptr ? keys->Lookup(key) : nullptr;
    if (onFile == nullptr) return;  // the other program removed the entry meanwhile
    if (MergeEntryItems(*before, *after, *onFile)) return;
  }
  if (keys == nullptr) {
    file.Set(section, GDictionary(kSettingsTableSize));
    keys = file.Lookup(section);
  }
  keys->Set(key, *after);
}

// Applies to the file's content every value that changed from loaded to now.
void ApplyChanges(const GPrefSections& loaded, const GPrefSections& now, GPrefSections& file) {
  for (const auto& section : loaded) {
    for (const auto& value : section.GetValue()) {
      if (FindValue(now, section.GetKey(), value.GetKey()) == nullptr) {
        ApplyChange(section.GetKey(), value.GetKey(), &value.GetValue(), nullptr, file);
      }
    }
  }
  for (const auto& section : now) {
    for (const auto& value : section.GetValue()) {
      const GString* before = FindValue(loaded, section.GetKey(), value.GetKey());
      if (before == nullptr || *before != value.GetValue()) {
        ApplyChange(section.GetKey(), value.GetKey(), before, &value.GetValue(), file);
      }
    }
  }
}

}  // namespace

std::unique_ptr<GZozurirorRegistryModule> GZozurirorRegistryModule::Open(const GPathName& file,
                                                                         uint32_t lockWaitMilliseconds) {
  // The module reads the file as it is constructed; under this lock its own request is granted at once.
  const std::unique_ptr<BoundedLock> lock = LockForReading(file, lockWaitMilliseconds);
  return std::unique_ptr<GZozurirorRegistryModule>(new GZozurirorRegistryModule(file, lockWaitMilliseconds));
}

GZozurirorRegistryModule::GZozurirorRegistryModule(const GPathName& file, uint32_t lockWaitMilliseconds)
    : GPrefSharedFileModule(file, GetUnicodeEncoding()), fLockWait(lockWaitMilliseconds) {
  fLoaded = GetSectionTable();
}

const GZozurirorEntries& GZozurirorRegistryModule::GetEntries() {
  if (fEntries == nullptr) fEntries = std::make_unique<GZozurirorEntries>(*this);
  return *fEntries;
}

void GZozurirorRegistryModule::SetValue(const GBuffer& section, const GBuffer& key, const GString& value) {
  GPrefSharedFileModule::SetValue(section, key, value);
  fEntries.reset();
}

void GZozurirorRegistryModule::RemoveValue(const GBuffer& section, const GBuffer& key) {
  GPrefSharedFileModule::RemoveValue(section, key);
  fEntries.reset();
}

void GZozurirorRegistryModule::RemoveSection(const GBuffer& section) {
  GPrefSharedFileModule::RemoveSection(section);
  fEntries.reset();
}

void GZozurirorRegistryModule::EndChanges(bool keep) {
  GPrefSharedFileModule::EndChanges(keep);
  fEntries.reset();
}

void GZozurirorRegistryModule::DoReload() {
  fEntries.reset();
  const std::unique_ptr<BoundedLock> lock = LockForReading(GetPathName(), fLockWait);
  GPrefSharedFileModule::DoReload();
  fLoaded = GetSectionTable();
}

void GZozurirorRegistryModule::DoSave() {
  if (!IsModified()) return;
  const GPathName& file = GetPathName();
  const BoundedLock lock(GetLockPathName(file), kLockExclusive, fLockWait);
  // Under the write lock no other save of the file runs: a new file beside it is one whose save died.
  RemoveInterruptedReplacements(file);
  GPrefSections merged(kSettingsTableSize);
  if (IsFile(file)) ReadPrefsFile(file, merged, nullptr);
  ApplyChanges(fLoaded, GetSectionTable(), merged);
  WritePrefsFile(merged, file, GetEncoding());
  GetSectionTable() = merged;
  fLoaded = merged;
  fEntries.reset();
  SetModified(false);
}
