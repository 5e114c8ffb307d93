#include "platform/posix/files/PathMapping.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/WinBase.h"
#include "platform/WinError.h"

namespace zzplatform {
namespace {

using Components = std::vector<std::u16string>;

constexpr std::u16string_view kLongPrefix = u"\\\\?\\";
constexpr std::u16string_view kDevicePrefix = u"\\\\.\\";
constexpr std::u16string_view kLongNetworkPrefix = u"UNC\\";
// "Z:" and a separator: the units a path has before its first component.
constexpr size_t kDriveRootLength = 3;
// CreateDirectoryW leaves room for a file name of 8.3 characters below a new folder.
constexpr size_t kNewFolderMaxLength = MAX_PATH - 13;

bool IsSeparator(char16_t unit, bool verbatim) { return unit == u'\\' || (!verbatim && unit == u'/'); }

bool IsAsciiLetter(char16_t unit) { return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z'); }

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t index = 0; index < prefix.size(); ++index) {
    char16_t unit = text[index];
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
    if (unit != prefix[index]) return false;
  }
  return true;
}

// The characters Windows forbids in a name: control characters, < > : " / \ | and the wildcards ? *.
bool IsValidName(std::u16string_view name, bool allowWildcards) {
  return std::none_of(name.begin(), name.end(), [allowWildcards](char16_t unit) {
    switch (unit) {
      case u'<':
      case u'>':
      case u':':
      case u'"':
      case u'|':
      case u'/':
      case u'\\':
        return true;
      case u'?':
      case u'*':
        return !allowWildcards;
      default:
        return unit < 0x20;
    }
  });
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// The components of the current folder.
bool CurrentFolderComponents(Components& components) {
  std::string folder;
  if (!CurrentFolder(folder)) return Fail(ERROR_PATH_NOT_FOUND);
  size_t start = 1;
  while (start < folder.size()) {
    const size_t end = std::min(folder.find('/', start), folder.size());
    components.push_back(ToUtf16(std::string_view(folder).substr(start, end - start)));
    start = end + 1;
  }
  return true;
}

// Win32 normalisation of a name that is not the last one: one trailing period goes.
void TrimInnerName(std::u16string& name) {
  if (name.size() >= 2 && name.back() == u'.' && name[name.size() - 2] != u'.') name.pop_back();
}

// Win32 normalisation of the last name: all trailing periods and spaces go.
void TrimLastName(std::u16string& name) {
  while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.pop_back();
}

// Adds the components of relative to components, resolving "." and ".." unless verbatim (where they are
// invalid names, as every name the file system is given unchanged must be valid).
bool AddComponents(std::u16string_view relative, bool verbatim, bool allowWildcards, Components& components,
                   bool& endsWithSeparator) {
  endsWithSeparator = !relative.empty() && IsSeparator(relative.back(), verbatim);
  size_t start = 0;
  while (start < relative.size()) {
    size_t end = start;
    while (end < relative.size() && !IsSeparator(relative[end], verbatim)) ++end;
    std::u16string name(relative.substr(start, end - start));
    const bool last = end >= relative.size() || (end + 1 == relative.size() && !verbatim);
    start = end + 1;
    if (verbatim) {
      if (name.empty() || name == u"." || name == u"..") return Fail(ERROR_INVALID_NAME);
    } else if (name.empty() || name == u".") {
      continue;
    } else if (name == u"..") {
      if (!components.empty()) components.pop_back();
      continue;
    } else if (last && !endsWithSeparator) {
      TrimLastName(name);
      if (name.empty()) continue;
    } else {
      TrimInnerName(name);
    }
    if (!IsValidName(name, allowWildcards && last)) return Fail(ERROR_INVALID_NAME);
    components.push_back(std::move(name));
  }
  return true;
}

// The error of a call that needs a file where a path names a device.
DWORD DeviceError(ReservedDevice device) {
  switch (device) {
    case ReservedDevice::kNull:
      return ERROR_INVALID_PARAMETER;
    case ReservedDevice::kConsole:
      return ERROR_INVALID_HANDLE;
    default:
      return ERROR_FILE_NOT_FOUND;
  }
}

// The entry of folder whose name equals name but for letter case, the first in byte order; false when
// there is none or the folder cannot be read.
bool FindIgnoringCase(const std::string& folder, const std::string& name, std::string& found) {
  DIR* directory = opendir(folder.empty() ? "/" : folder.c_str());
  if (directory == nullptr) return false;
  const std::u16string wanted = ToUtf16(name);
  found.clear();
  while (const dirent* entry = readdir(directory)) {
    const std::string candidate = entry->d_name;
    if ((found.empty() || candidate < found) && EqualIgnoringCase(ToUtf16(candidate), wanted)) {
      found = candidate;
    }
  }
  closedir(directory);
  return !found.empty();
}

// Gives each name of an absolute POSIX path that does not exist as written the spelling of the entry of
// its folder that differs only in letter case; the last name of a search pattern stays as written when it
// holds wildcards.
void ResolveLetterCase(std::string& posixPath, bool isPattern) {
  struct stat status;
  if (lstat(posixPath.c_str(), &status) == 0 || errno != ENOENT) return;
  // Most often only the last name is missing (a file about to be made, one just deleted): its folder, as
  // written, is then the only one to search.
  const size_t lastSlash = posixPath.find_last_of('/', posixPath.size() - 2);
  if (posixPath.back() != '/' && lastSlash != 0 && lastSlash != std::string::npos &&
      lstat(posixPath.substr(0, lastSlash).c_str(), &status) == 0) {
    const std::string name = posixPath.substr(lastSlash + 1);
    std::string found;
    if (!(isPattern && HasWildcards(ToUtf16(name))) && FindIgnoringCase(posixPath.substr(0, lastSlash), name, found)) {
      posixPath.replace(lastSlash + 1, std::string::npos, found);
    }
    return;
  }
  std::string resolved;
  size_t start = 1;
  while (start < posixPath.size()) {
    const size_t end = std::min(posixPath.find('/', start), posixPath.size());
    const std::string name = posixPath.substr(start, end - start);
    const bool wildcards = isPattern && end == posixPath.size() && HasWildcards(ToUtf16(name));
    std::string found;
    if (lstat((resolved + '/' + name).c_str(), &status) == 0 || errno != ENOENT || wildcards ||
        !FindIgnoringCase(resolved, name, found)) {
      found = name;
    }
    resolved += '/' + found;
    start = end + 1;
  }
  if (posixPath.back() == '/') resolved += '/';
  posixPath = std::move(resolved);
}

size_t WindowsLength(const Components& components, bool endsWithSeparator) {
  if (components.empty()) return kDriveRootLength;
  size_t length = 2 + (endsWithSeparator ? 1 : 0);
  for (const std::u16string& name : components) length += 1 + name.size();
  return length;
}

}  // namespace

bool ToPosixPath(LPCWSTR windowsPath, PathKind kind, std::string& posixPath) {
  ReservedDevice device = ReservedDevice::kNone;
  return ToPosixPath(windowsPath, kind, posixPath, device);
}

bool ToPosixPath(LPCWSTR windowsPath, PathKind kind, std::string& posixPath, ReservedDevice& device) {
  device = ReservedDevice::kNone;
  if (windowsPath == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::u16string_view path(windowsPath);
  if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  const bool verbatim = path.substr(0, kLongPrefix.size()) == kLongPrefix;
  if (verbatim) {
    path.remove_prefix(kLongPrefix.size());
    if (StartsWithIgnoringCase(path, kLongNetworkPrefix)) return Fail(ERROR_BAD_NETPATH);
  } else if (path.substr(0, kDevicePrefix.size()) == kDevicePrefix) {
    return Fail(ERROR_FILE_NOT_FOUND);
  } else if (path.size() >= 2 && IsSeparator(path[0], false) && IsSeparator(path[1], false)) {
    return Fail(ERROR_BAD_NETPATH);
  }

  Components components;
  if (path.size() >= 2 && path[1] == u':') {
    if (!IsAsciiLetter(path[0])) return Fail(ERROR_INVALID_NAME);
    if (path[0] != u'Z' && path[0] != u'z') return Fail(ERROR_PATH_NOT_FOUND);
    path.remove_prefix(2);
    // "Z:name" is relative to the current folder of drive Z:, which is the current folder.
    if (!verbatim && (path.empty() || !IsSeparator(path[0], false)) && !CurrentFolderComponents(components)) {
      return false;
    }
  } else if (verbatim) {
    return Fail(ERROR_PATH_NOT_FOUND);
  } else if (!IsSeparator(path[0], false) && !CurrentFolderComponents(components)) {
    return false;
  }
  if (!path.empty() && IsSeparator(path[0], verbatim)) path.remove_prefix(1);

  bool endsWithSeparator = false;
  if (!AddComponents(path, verbatim, kind == PathKind::kPattern, components, endsWithSeparator)) return false;
  if (!verbatim) {
    const size_t limit = kind == PathKind::kNewFolder ? kNewFolderMaxLength : MAX_PATH - 1;
    if (WindowsLength(components, endsWithSeparator) > limit) return Fail(ERROR_FILENAME_EXCED_RANGE);
    // The long prefix passes names to the file system as they are, device names too.
    if (!components.empty() && !endsWithSeparator) device = ReservedDeviceOf(components.back());
    if (device != ReservedDevice::kNone) return Fail(DeviceError(device));
  }

  posixPath.clear();
  for (const std::u16string& name : components) {
    std::string utf8;
    if (!ToUtf8(name, utf8)) return Fail(ERROR_INVALID_NAME);
    posixPath += '/';
    posixPath += utf8;
  }
  if (posixPath.empty() || endsWithSeparator) posixPath += '/';
  ResolveLetterCase(posixPath, kind == PathKind::kPattern);
  return true;
}

ReservedDevice ReservedDeviceOf(std::u16string_view name) {
  // The part before the first period counts, without the spaces that end it ("nul .txt" is NUL).
  std::u16string_view base = name.substr(0, name.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  if (base.size() == 3) {
    if (StartsWithIgnoringCase(base, u"NUL")) return ReservedDevice::kNull;
    if (StartsWithIgnoringCase(base, u"CON")) return ReservedDevice::kConsole;
    const bool absent = StartsWithIgnoringCase(base, u"PRN") || StartsWithIgnoringCase(base, u"AUX");
    return absent ? ReservedDevice::kAbsent : ReservedDevice::kNone;
  }
  const bool port = base.size() == 4 &&
                    (StartsWithIgnoringCase(base, u"COM") || StartsWithIgnoringCase(base, u"LPT")) &&
                    base[3] >= u'1' && base[3] <= u'9';
  return port ? ReservedDevice::kAbsent : ReservedDevice::kNone;
}

bool HasWildcards(std::u16string_view name) { return name.find_first_of(u"*?") != std::u16string_view::npos; }

char16_t FoldCase(char16_t unit) { return static_cast<char16_t>(u_foldCase(unit, U_FOLD_CASE_DEFAULT)); }

bool EqualIgnoringCase(std::u16string_view first, std::u16string_view second) {
  return first.size() == second.size() &&
         std::equal(first.begin(), first.end(), second.begin(),
                    [](char16_t a, char16_t b) { return a == b || FoldCase(a) == FoldCase(b); });
}

bool CurrentFolder(std::string& folder) {
  folder.assign(256, '\0');
  while (getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return false;
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  return true;
}

std::u16string ToWindowsPath(const std::string& posixPath) {
  std::u16string path = u"Z:" + ToUtf16(posixPath);
  std::replace(path.begin(), path.end(), u'/', u'\\');
  while (path.size() > kDriveRootLength && path.back() == u'\\') path.pop_back();
  if (path.size() < kDriveRootLength) path += u'\\';
  return path;
}

std::string_view NameOf(std::string_view posixPath) {
  while (posixPath.size() > 1 && posixPath.back() == '/') posixPath.remove_suffix(1);
  const size_t slash = posixPath.rfind('/');
  return slash == std::string_view::npos ? posixPath : posixPath.substr(slash + 1);
}

std::string ParentOf(const std::string& posixPath) {
  std::string_view path(posixPath);
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

bool ToUtf8(std::u16string_view text, std::string& utf8) {
  utf8.assign(text.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &length, text.data(),
              static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return false;
  utf8.resize(length);
  return true;
}

std::u16string ToUtf16(std::string_view utf8) {
  // Every UTF-8 byte gives at most one UTF-16 unit.
  std::u16string text(utf8.size(), u'\0');
  int32_t length = 0;
  int32_t substitutions = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, &substitutions, &status);
  text.resize(U_SUCCESS(status) ? length : 0);
  return text;
}

DWORD CopyPathOut(const std::u16string& text, LPWSTR buffer, DWORD size) {
  const DWORD needed = static_cast<DWORD>(text.size() + 1);
  if (buffer == nullptr || size < needed) return needed;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return static_cast<DWORD>(text.size());
}

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENXIO:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EFBIG:
      return ERROR_FILE_TOO_LARGE;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case ELOOP:
      return ERROR_CANT_RESOLVE_FILENAME;
    case EIO:
      return ERROR_IO_DEVICE;
    default:
      return ERROR_GEN_FAILURE;
  }
}

DWORD ErrorFromErrno(int error, const std::string& path) {
  if (error != ENOENT) return ErrorFromErrno(error);
  struct stat folder;
  const bool folderExists = stat(ParentOf(path).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
  return folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

}  // namespace zzplatform
