// Windows paths on the POSIX file system: drive Z: is the POSIX root, other drives and network paths do not
// exist. Also the text conversions between platform text (UTF-16) and file names on disk (UTF-8), and the
// Windows error numbers of POSIX errors.
#pragma once

#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace zzplatform {

// What a path names, which decides the characters and the length it may have.
enum class PathKind {
  kFile,       // a file or folder: at most MAX_PATH - 1 units without the long prefix
  kPattern,    // a search pattern: as kFile, and the last component may hold the wildcards * and ?
  kNewFolder,  // a folder to create: at most MAX_PATH - 13 units without the long prefix
};

// The devices that Windows opens in every folder under their reserved names (CON, PRN, AUX, NUL, COM1 to
// COM9, LPT1 to LPT9, in any letter case, also with an extension: "nul.txt" is NUL). Only the null device
// exists here; the console does not, as for a program without one, nor do printers and serial ports.
enum class ReservedDevice { kNone, kNull, kConsole, kAbsent };

// The device that a name stands for.
ReservedDevice ReservedDeviceOf(std::u16string_view name);

// The POSIX path that a Windows path names, absolute and normalised; it ends in "/" when the Windows path
// ends in a separator. Windows names ignore letter case: each name that does not exist as written stands
// for an entry of its folder whose name differs only in letter case (the first in byte order when there
// are several), and a name that matches none stays as written. On failure answers false with the thread's
// last error set: 87 for a null path, 3 for an empty path or a drive other than Z:, 53 for a network path,
// 2 for a device path, 123 for a name with a character Windows forbids or an unpaired surrogate, 206 for a
// path too long. A path whose last name is reserved for a device (not after the long prefix) names no file:
// device tells which device, and the answer is false with the error of a call that needs a file there
// (87 for the null device, 6 for the console, 2 for the absent devices).
bool ToPosixPath(LPCWSTR windowsPath, PathKind kind, std::string& posixPath, ReservedDevice& device);
// As above, for a caller that cannot use a device.
bool ToPosixPath(LPCWSTR windowsPath, PathKind kind, std::string& posixPath);

// The current folder of the process as a POSIX path; false with errno set when it cannot be read.
bool CurrentFolder(std::string& folder);

// The Windows path of an absolute POSIX path: "Z:" followed by the path with backslashes ("Z:\" for "/").
std::u16string ToWindowsPath(const std::string& posixPath);

// The last component of a POSIX path (empty for "/").
std::string_view NameOf(std::string_view posixPath);
// The folder a POSIX path lies in ("/" for "/x" and for "/").
std::string ParentOf(const std::string& posixPath);

// Whether a name holds the wildcards * or ?.
bool HasWildcards(std::u16string_view name);

// A UTF-16 unit with its letter case folded (Unicode simple case folding), and names compared that way, as
// Windows compares names.
char16_t FoldCase(char16_t unit);
bool EqualIgnoringCase(std::u16string_view first, std::u16string_view second);

// UTF-16 to UTF-8; false when the text holds an unpaired surrogate.
bool ToUtf8(std::u16string_view text, std::string& utf8);
// UTF-8 to UTF-16, ill-formed sequences replaced by U+FFFD.
std::u16string ToUtf16(std::string_view utf8);

// Copies text with its terminator into a caller's buffer of size units as the path queries do: answers the
// units stored without the terminator, or, when the buffer is too small (or null), the size needed including
// the terminator, leaving the buffer alone.
DWORD CopyPathOut(const std::u16string& text, LPWSTR buffer, DWORD size);

// The Windows error number of a POSIX error number. ENOENT gives 2 (file not found).
DWORD ErrorFromErrno(int error);
// The Windows error of a POSIX error on path: as ErrorFromErrno, except that a missing entry whose folder is
// missing too gives 3 (path not found), as Windows distinguishes them.
DWORD ErrorFromErrno(int error, const std::string& path);

}  // namespace zzplatform
