// Names of kernel objects as files. Every named object is a file in the folder of its namespace below the
// object root: "Global" for names that begin with "Global\", "Session-<N>" for "Session\<N>\" and for the
// caller's own session ("Local\" and names without a prefix). The root is $ZZ_KERNEL_OBJECTS, read on every
// call, or /dev/shm/zzplatform-objects; see platform/README.md.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace zzplatform {

// Where the object of a name lives.
struct ObjectPlace {
  std::string folder;  // the POSIX path of its namespace's folder
  std::string file;    // its file name there
};

// The place of an ANSI object name (converted from the ANSI code page, as the "A" calls do). False with the
// last error set: ERROR_FILENAME_EXCED_RANGE for more than MAX_PATH characters (or a file name of more than
// 255 bytes), ERROR_PATH_NOT_FOUND for a backslash in the name itself or a session that is no number,
// ERROR_INVALID_NAME for a prefix without a name.
bool PlaceOfName(LPCSTR name, ObjectPlace& place);

// Makes sure that the folder of a place exists, open to every user as /tmp is (mode 1777): the root and the
// namespace. False with the last error set.
bool MakeNamespaceFolder(const ObjectPlace& place);

}  // namespace zzplatform
