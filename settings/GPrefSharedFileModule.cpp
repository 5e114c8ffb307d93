#include "settings/GPrefSharedFileModule.h"

#include <memory>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/files/GFileSystem.h"
#include "core/files/GLockFile.h"
#include "platform/WinAPI.h"
#include "settings/GFileReplacement.h"
#include "settings/GPrefsText.h"

namespace {

// Holds the lock of a lock file for its lifetime, waiting as long as another process holds a conflicting
// one. Lock answers false for nothing else: a lock file that can never be locked throws.
class LockHolder {
 public:
  LockHolder(const GPathName& lockFile, uint32_t mode) : fLock(GLockFileImp::Create(lockFile)) {
    while (!fLock->Lock(mode)) Sleep(GPrefSharedFileModule::kLockRetryMilliseconds);
  }
  ~LockHolder() { fLock->Unlock(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  std::unique_ptr<GLockFileImp> fLock;
};

// Applies to target what changed from before to after: keys of before that after lacks are removed, values
// of after that before lacks or holds differently are set.
void ApplyChanges(const GPrefSections& before, const GPrefSections& after, GPrefSections& target) {
  for (const auto& section : before) {
    const GDictionary* now = after.Lookup(section.GetKey());
    GDictionary* keys = target.Lookup(section.GetKey());
    if (keys == nullptr) continue;
    for (const auto& entry : section.GetValue()) {
      if (now == nullptr || now->Lookup(entry.GetKey()) == nullptr) keys->Remove(entry.GetKey());
    }
  }
  for (const auto& section : after) {
    const GDictionary* was = before.Lookup(section.GetKey());
    for (const auto& entry : section.GetValue()) {
      const GString* old = was != nullptr ? was->Lookup(entry.GetKey()) : nullptr;
      if (old != nullptr && *old == entry.GetValue()) continue;
      GDictionary* keys = target.Lookup(section.GetKey());
      if (keys == nullptr) {
        target.Set(section.GetKey(), GDictionary(kSettingsTableSize));
        keys = target.Lookup(section.GetKey());
      }
      keys->Set(entry.GetKey(), entry.GetValue());
    }
  }
}

}  // namespace

GPrefSharedFileModule::GPrefSharedFileModule(const GPathName& file, GEncoding* encoding)
    : GPrefModule(encoding), fFile(file) {
  try {
    GPrefSharedFileModule::DoReload();
  } catch (const GException& e) {
    if (e.GetErrorCode() == kErrorCouldNotLock) throw;
  }
}

GPathName GPrefSharedFileModule::GetLockPathName(const GPathName& file) {
  GPathName lockFile(file);
  lockFile.SetExtension(file.GetExtension() + GString("lock"));
  return lockFile;
}

void GPrefSharedFileModule::DoReload() {
  SetModified(false);
  GetSectionTable().RemoveAll();
  fLoaded.RemoveAll();
  if (!IsFile(fFile)) return;
  const LockHolder lock(GetLockPathName(fFile), kLockShared);
  ReadPrefsFile(fFile, GetSectionTable(), nullptr);
  fLoaded = GetSectionTable();
}

void GPrefSharedFileModule::DoSave() {
  if (!IsModified()) return;
  const LockHolder lock(GetLockPathName(fFile), kLockExclusive);
  // Under the write lock no other save of the file runs: a new file beside it is one whose save died.
  RemoveInterruptedReplacements(fFile);
  GPrefSections merged(kSettingsTableSize);
  if (IsFile(fFile)) ReadPrefsFile(fFile, merged, nullptr);
  ApplyChanges(fLoaded, GetSectionTable(), merged);
  WritePrefsFile(merged, fFile, GetEncoding());
  GetSectionTable() = merged;
  fLoaded = merged;
  SetModified(false);
}
