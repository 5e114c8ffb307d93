// Shortcut files on POSIX: a shortcut is a symbolic link (named "*.lnk") whose target is the shortcut's
// target path.
#pragma once

#include <string>

namespace zzplatform {

// The absolute target path of the symbolic link at path (a relative link text is taken relative to the
// link's folder). False with errno set when path is no symbolic link (EINVAL) or cannot be read.
bool ReadShortcut(const std::string& path, std::string& target);

// Makes path a symbolic link to target, replacing whatever file stood there in one step. False with errno
// set on failure, and path is then unchanged.
bool WriteShortcut(const std::string& target, const std::string& path);

}  // namespace zzplatform
