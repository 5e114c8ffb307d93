// Users as Windows accounts: the SID of a POSIX user and the names of users and of the machine. This is the
// one place where the layer builds a user's SID, for LookupAccountNameW, the session enumeration's process
// users and process tokens alike, and for the security descriptors of the kernel objects: a descriptor for
// the current user only names the SID of UserSid(geteuid()).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace zzplatform {

// S-1-22-1-<user id>: the SID of a POSIX user (identifier authority 22, "Unix user", sub-authorities 1 and
// the user id). It depends on the user id alone, so it is the same in every process of the user and differs
// between users.
std::vector<BYTE> UserSid(uid_t user);
// The user's login name from the password database; false when the user has no entry there.
bool UserName(uid_t user, std::string& name);
// The machine's name as it stands in account names: the host name up to its first point, in capitals.
std::string MachineName();

}  // namespace zzplatform
