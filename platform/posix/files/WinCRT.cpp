// The run-time's permission calls on the file attributes, as Windows' run-time makes them: read-only is the
// attribute (the mode bits, see FileEntry.cpp), so a read-only file refuses writing to root too.
#include <cerrno>

#include "platform/WinBase.h"
#include "platform/WinCRT.h"
#include "platform/WinError.h"
#include "platform/WinFile.h"

namespace {

// The errno of a failed attribute call: access denied stays so, every other failure means no such entry.
int Fail(DWORD error) {
  errno = error == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
  return -1;
}

int FailInvalid() {
  errno = EINVAL;
  return -1;
}

}  // namespace

int _waccess(LPCWSTR path, int mode) {
  constexpr int kWrite = 2;
  if (path == nullptr || (mode & ~6) != 0) return FailInvalid();
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return Fail(GetLastError());
  const bool readOnlyFile =
      (attributes & FILE_ATTRIBUTE_READONLY) != 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if ((mode & kWrite) != 0 && readOnlyFile) {
    errno = EACCES;
    return -1;
  }
  return 0;
}

int _wchmod(LPCWSTR path, int pmode) {
  if (path == nullptr) return FailInvalid();
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return Fail(GetLastError());
  const DWORD changed = (pmode & _S_IWRITE) != 0 ? attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)
                                                  : attributes | FILE_ATTRIBUTE_READONLY;
  if (!SetFileAttributesW(path, changed)) return Fail(GetLastError());
  return 0;
}
