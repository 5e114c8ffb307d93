#include "core/files/GLockFile.h"

#include <string>

#include "core/errors/GException.h"
#include "core/errors/GExceptionContext.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/files/GFileSystem.h"
#include "core/files/GFileTypes.h"
#include "core/files/GPlatformPathText.h"
#include "core/text/GWideText.h"
#include "platform/WinAPI.h"

namespace {

// Creates a missing lock file (and its folders). A lock file that cannot be made is an error of the lock
// file, not a lock that another holds.
void EnsureLockFile(const GPathName& path) {
  if (IsFileNoThrow(path)) return;
  try {
    GPathName file(path);
    CreateFileOfType(file, kFileTypeLock, false);
  } catch (const PWin32SystemException& e) {
    // Another process that made the same lock file at the same moment may already hold it, which refuses
    // this creation; the file is there, which is all this step needs.
    if (IsFileNoThrow(path)) return;
    throw PWin32SystemException(kErrorCouldNotLock, e.GetSystemErrorCode());
  }
}

}  // namespace

std::unique_ptr<GLockFileImp> GLockFileImp::Create(const GPathName& path) {
  return std::make_unique<PWinLockFileImp>(path);
}

PWinLockFileImp::~PWinLockFileImp() { Unlock(); }

bool PWinLockFileImp::Lock(uint32_t mode) {
  if (fState != kLockNone) return IsLocked(mode);
  if (mode != kLockShared && mode != kLockExclusive) return false;
  GExceptionContextGuard context(fPath);
  const std::u16string platform = GToPlatformPathText(fPath);  // refused before the lock file is made
  EnsureLockFile(fPath);

  const bool shared = mode == kLockShared;
  const HANDLE handle =
      CreateFileW(WinText(platform.c_str()), shared ? GENERIC_READ : GENERIC_WRITE,
                  shared ? FILE_SHARE_READ : 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    fHandle = handle;
    fState = mode;
    return true;
  }
  const DWORD error = GetLastError();
  // Another handle holds the lock (some file systems answer ERROR_BAD_UNIT for a file in use, or the system
  // names no reason): the caller may wait for it.
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_BAD_UNIT || error == ERROR_SUCCESS) return false;
  // Anything else is wrong with the lock file itself (no access, a folder or a dangling link in its place, a
  // missing folder), which waiting would not mend.
  throw PWin32SystemException(kErrorCouldNotLock, error);
}

bool PWinLockFileImp::Unlock() {
  if (fState == kLockNone) return false;
  const bool closed = CloseHandle(fHandle) != FALSE;
  if (closed) fHandle = nullptr;
  fState = kLockNone;
  return closed;
}
