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

// Holds the lock of a lock file for its lifetime, asking again as long as another process holds a
// conflicting one and the wait is not over; then it throws kErrorCouldNotLock with the lock file's name. A lock
// file that can never be locked throws at once, from Lock.
class LockHolder {
 public:
  LockHolder(const GPathName& lockFile, uint32_t mode, uint32_t waitMilliseconds)
      : fLock(GLockFileImp::Create(lockFile)) {
    const DWORD start = GetTickCount();
    while (!fLock->Lock(mode)) {
      if (waitMilliseconds != GPrefSharedFileModule::kNoLockWaitLimit && GetTickCount() - start >= waitMilliseconds) {
        throw GCustomException(kErrorCouldNotLock, lockFile.GetPlatformText());
      }
      Sleep(GPrefSharedFileModule::kLockRetryMilliseconds);
    }
  }
  ~LockHolder() { fLock->Unlock(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  std::unique_ptr<GLockFileImp> fLock;
};

const GString* FindValue(const GPrefSections& sections, const GBuffer& section, const GBuffer& key) {
  const GDictionary* keys = sections.Lookup(section);
  return keys != nullptr ? keys->Lookup(key) : nullptr;
}

// Copies a damaged file to a new file beside it, so that what could not be read of it survives its
// replacement.
void KeepDamagedCopy(const GPathName& file) {
  GPathName copy = GPrefSharedFileModule::GetDamagedCopyTemplate(file);
  CreateUniqueFile(copy);
  CopyFile(file, copy, true, false);
}

}  // namespace

GPrefSharedFileModule::GPrefSharedFileModule(const GPathName& file, GEncoding* encoding,
                                             uint32_t lockWaitMilliseconds)
    : GPrefModule(encoding), fFile(file), fLockWait(lockWaitMilliseconds) {
  try {
    GPrefSharedFileModule::DoReload();
  } catch (const GException& e) {
    if (e.GetErrorCode() == kErrorCouldNotLock) throw;
  }
}

GPathName GPrefSharedFileModule::GetDamagedCopyTemplate(const GPathName& file) {
  GPathName copy(file);
  const GString extension = file.GetExtension();
  copy.SetName(file.GetNameWithoutExtension() + GString(".damaged_XXXXXX") +
               (extension.IsEmpty() ? GString() : GString(".") + extension));
  return copy;
}

void GPrefSharedFileModule::SaveWith(const SaveWork& work) {
  fWorkBeforeWrite = &work;
  try {
    Save();
  } catch (...) {
    fWorkBeforeWrite = nullptr;
    throw;
  }
  fWorkBeforeWrite = nullptr;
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
  fDamaged = false;
  if (!IsFile(fFile)) return;
  const LockHolder lock(GetLockPathName(fFile), kLockShared, fLockWait);
  fDamaged = true;  // until the reading ends: a file that fails to read may have held more
  fDamaged = !ReadPrefsFileKeepingDamaged(fFile, GetSectionTable());
  fLoaded = GetSectionTable();
}

void GPrefSharedFileModule::DoSave() {
  if (!IsModified()) return;
  const LockHolder lock(GetLockPathName(fFile), kLockExclusive, fLockWait);
  // Under the write lock no other save of the file runs: a new file beside it is one whose save died.
  RemoveInterruptedReplacements(fFile);
  GPrefSections merged(kSettingsTableSize);
  const bool damaged = IsFile(fFile) && !ReadPrefsFileKeepingDamaged(fFile, merged);
  const GPrefSections& now = GetSectionTable();
  for (const auto& section : fLoaded) {
    for (const auto& value : section.GetValue()) {
      if (FindValue(now, section.GetKey(), value.GetKey()) == nullptr) {
        MergeValue(section.GetKey(), value.GetKey(), &value.GetValue(), nullptr, merged);
      }
    }
  }
  for (const auto& section : now) {
    for (const auto& value : section.GetValue()) {
      const GString* before = FindValue(fLoaded, section.GetKey(), value.GetKey());
      if (before == nullptr || *before != value.GetValue()) {
        MergeValue(section.GetKey(), value.GetKey(), before, &value.GetValue(), merged);
      }
    }
  }
  if (fWorkBeforeWrite != nullptr) (*fWorkBeforeWrite)(merged, damaged);
  if (damaged) KeepDamagedCopy(fFile);
  WritePrefsFile(merged, fFile, GetEncoding());
  GetSectionTable() = merged;
  fLoaded = merged;
  fDamaged = false;
  SetModified(false);
}

void GPrefSharedFileModule::MergeValue(const GBuffer& section, const GBuffer& key, const GString* /*before*/,
                                       const GString* after, GPrefSections& file) const {
  GDictionary* keys = file.Lookup(section);
  if (after == nullptr) {
    if (keys != nullptr) keys->Remove(key);
    return;
  }
  if (keys == nullptr) {
    file.Set(section, GDictionary(kSettingsTableSize));
    keys = file.Lookup(section);
  }
  keys->Set(key, *after);
}
