// The account of the process on POSIX: the user name is the login name of the effective user id in the
// password database.
#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/posix/files/PathMapping.h"

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
  if (size == nullptr || (buffer == nullptr && *size != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  long room = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> storage(room > 0 ? static_cast<size_t>(room) : 16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, storage.data(), storage.size(), &found) != 0 || found == nullptr) {
    SetLastError(ERROR_NONE_MAPPED);  // the user id has no account name
    return FALSE;
  }
  const std::u16string name = zzplatform::ToUtf16(entry.pw_name);
  const DWORD needed = static_cast<DWORD>(name.size() + 1);
  if (*size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  name.copy(buffer, name.size());
  buffer[name.size()] = u'\0';
  *size = needed;
  return TRUE;
}
