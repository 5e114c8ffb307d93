#include "core/GLockFile.h"

#include <string>

#include "core/GException.h"
#include "core/GExceptionContext.h"
#include "core/GFileSystem.h"
#include "core/GFileTypes.h"
#include "core/GPlatformPathText.h"

namespace {

constexpr int32_t kErrorCouldNotLock = 40092;
// ERROR_BAD_UNIT, which some file systems answer for a file that is in use.
constexpr DWORD kErrorBadUnit = 20;

// Creates a missing lock file; false when that failed (the lock attempt then ends).
bool EnsureLockFile(const GPathName& path) {
  if (IsFileNoThrow(path)) return true;
  try {
    GPathName file(path);
    CreateFileOfType(file, kFileTypeLock, false);
  } catch (const GException&) {
    return false;
  }
  return true;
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
  if (!EnsureLockFile(fPath)) return false;

  const bool shared = mode == kLockShared;
  const HANDLE handle =
      CreateFileW(reinterpret_cast<LPCWSTR>(platform.c_str()), shared ? GENERIC_READ : GENERIC_WRITE,
                  shared ? FILE_SHARE_READ : 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    fHandle = handle;
    fState = mode;
    return true;
  }
  switch (GetLastError()) {
    case 0:
    case ERROR_ACCESS_DENIED:
    case kErrorBadUnit:
    case ERROR_SHARING_VIOLATION:
      return false;  // another holder: the caller retries or gives up
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      throw GSimpleException(kErrorCouldNotLock);
    default:
      throw GCustomException(kErrorCouldNotLock, fPath.GetPlatformText());
  }
}

bool PWinLockFileImp::Unlock() {
  if (fState == kLockNone) return false;
  const bool closed = CloseHandle(fHandle) != FALSE;
  if (closed) fHandle = INVALID_HANDLE_VALUE;
  fState = kLockNone;
  return closed;
}
