// Sessions on POSIX: one session per user, which every process of the user shares.
#pragma once

#include <sys/types.h>

#include "platform/WinTypes.h"

namespace zzplatform {

// The session of a user's processes: the user id plus 1 (session 0 is the services' session on Windows,
// where no user works). For the calling process's own user, ZZ_SESSION_ID overrides it when it holds a
// decimal number below 4294967295; tests set it, and the programs they start inherit it.
DWORD SessionOfUser(uid_t user);

}  // namespace zzplatform
