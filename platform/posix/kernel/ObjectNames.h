// Names of kernel objects as files. Every named object is a file in the folder of its namespace below the
// object root: "Global" for names that begin with "Global\", "Session-<N>" for "Session\<N>\" and for the
// caller's own session ("Local\" and names without a prefix). The root is $ZZ_KERNEL_OBJECTS, read on every
// call, or /dev/shm/zzplatform-objects; see platform/README.md.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace zzplatform {

// Where the object of a name lives. A name whose file name would be longer than a POSIX file name may be
// (NAME_MAX) has a file named after a hash of it instead: since a hash is no proof of a name, the header of
// an object file holds the object's name, which an open checks, and names whose hashes meet take the next of
// a few such files.
struct ObjectPlace {
  std::string folder;               // the POSIX path of its namespace's folder
  std::string name;                 // its name in the namespace, UTF-8
  std::vector<std::string> files;   // the file names it may have there, in the order in which they are taken
};

// The place of an ANSI object name (converted from the ANSI code page, as the "A" calls do). False with the
// last error set: ERROR_FILENAME_EXCED_RANGE for more than MAX_PATH characters, ERROR_PATH_NOT_FOUND for a
// backslash in the name itself or a session that is no number, ERROR_INVALID_NAME for a prefix without a
// name.
bool PlaceOfName(LPCSTR name, ObjectPlace& place);

// Opens the folder of a namespace (an ObjectPlace's folder) without following links, after checking the
// object root and the folder itself; with create, makes the ones that are missing. The root and "Global" are
// shared between users: made with mode 1777, as /tmp, and used when others may not write in them or when they
// are sticky. A session's folder belongs to one user: made with mode 0755 and used only when it is owned by
// the current user or root and nobody else may write in it (the current user's own folder of a looser mode is
// narrowed to 0755). A folder that fails its check, or a link in its place, gives ERROR_ACCESS_DENIED
// and is never used. A descriptor, or -1 with the last error set.
int OpenNamespaceFolder(const std::string& folder, bool create);

}  // namespace zzplatform
