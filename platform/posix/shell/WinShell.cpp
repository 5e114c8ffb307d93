// Shell calls on POSIX: special folders from the XDG base directories, and the shell attributes of files.
#include "platform/WinShell.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/posix/files/FileEntry.h"
#include "platform/posix/files/PathMapping.h"

namespace {

constexpr char kConfigFolderBelowHome[] = "/.config";
constexpr char kDefaultSystemConfigFolder[] = "/etc/xdg";
constexpr char kWindowsFolder[] = "/usr";
constexpr char kSystemFolder[] = "/usr/lib";

// An environment variable that holds an absolute path (relative ones are ignored, as the XDG rules say).
bool AbsolutePathVariable(const char* name, std::string& value) {
  const char* text = std::getenv(name);
  if (text == nullptr || text[0] != '/') return false;
  value = text;
  return true;
}

bool HomeFolder(std::string& home) {
  if (AbsolutePathVariable("HOME", home)) return true;
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return false;
  home = found->pw_dir;
  return !home.empty();
}

// The POSIX folder of a special folder id; false with result set when there is none.
bool SpecialFolder(int id, std::string& folder, HRESULT& result) {
  switch (id) {
    case CSIDL_APPDATA:
      if (AbsolutePathVariable("XDG_CONFIG_HOME", folder)) return true;
      if (HomeFolder(folder)) {
        folder += kConfigFolderBelowHome;
        return true;
      }
      result = E_FAIL;
      return false;
    case CSIDL_COMMON_APPDATA: {
      // The first of the system's configuration folders.
      std::string folders;
      folder = AbsolutePathVariable("XDG_CONFIG_DIRS", folders) ? folders.substr(0, folders.find(':'))
                                                                : kDefaultSystemConfigFolder;
      return true;
    }
    case CSIDL_WINDOWS:
      folder = kWindowsFolder;
      return true;
    case CSIDL_SYSTEM:
      folder = kSystemFolder;
      return true;
    default:
      result = E_INVALIDARG;
      return false;
  }
}

// The permissions of a special folder created on request: the user's folder is the user's own, as every
// folder the layer creates; the all-users folder is open to every user, as on Windows.
mode_t SpecialFolderMode(int id) { return id == CSIDL_COMMON_APPDATA ? 0777 : zzplatform::kNewFolderMode; }

// Creates a folder and its missing parents with the permissions mode; answers the Windows error.
DWORD CreateFolders(const std::string& folder, mode_t mode) {
  for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
      return zzplatform::ErrorFromErrno(errno, part);
    }
    if (end == std::string::npos) return ERROR_SUCCESS;
  }
}

}  // namespace

HRESULT SHGetFolderPathW(HWND /*owner*/, int folder, HANDLE /*token*/, DWORD flags, LPWSTR path) {
  if (path == nullptr || (flags != SHGFP_TYPE_CURRENT && flags != SHGFP_TYPE_DEFAULT)) return E_INVALIDARG;
  path[0] = u'\0';
  std::string posixFolder;
  HRESULT result = S_OK;
  const int id = folder & ~CSIDL_FLAG_MASK;
  if (!SpecialFolder(id, posixFolder, result)) return result;
  while (posixFolder.size() > 1 && posixFolder.back() == '/') posixFolder.pop_back();

  struct stat status;
  if (stat(posixFolder.c_str(), &status) != 0) {
    if ((folder & CSIDL_FLAG_CREATE) != 0) {
      const DWORD error = CreateFolders(posixFolder, SpecialFolderMode(id));
      if (error != ERROR_SUCCESS) return HRESULT_FROM_WIN32(error);
    } else if ((folder & CSIDL_FLAG_DONT_VERIFY) == 0) {
      return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
  } else if (!S_ISDIR(status.st_mode)) {
    return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  }
  const std::u16string windowsPath = zzplatform::ToWindowsPath(posixFolder);
  if (windowsPath.size() >= MAX_PATH) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
  std::copy(windowsPath.begin(), windowsPath.end(), path);
  path[windowsPath.size()] = u'\0';
  return S_OK;
}

DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD /*fileAttributes*/, SHFILEINFOW* fileInfo, UINT fileInfoSize,
                         UINT flags) {
  if (flags != SHGFI_ATTRIBUTES || fileInfo == nullptr || fileInfoSize < sizeof(SHFILEINFOW)) return 0;
  std::string posixPath;
  if (!zzplatform::ToPosixPath(path, zzplatform::PathKind::kFile, posixPath)) return 0;
  zzplatform::FileEntry entry;
  if (!zzplatform::ReadFileEntry(AT_FDCWD, posixPath, zzplatform::NameOf(posixPath), entry)) {
    SetLastError(zzplatform::ErrorFromErrno(errno, posixPath));
    return 0;
  }
  DWORD attributes = SFGAO_FILESYSTEM;
  if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) attributes |= SFGAO_FOLDER;
  if ((entry.attributes & FILE_ATTRIBUTE_HIDDEN) != 0) attributes |= SFGAO_HIDDEN;
  if ((entry.attributes & FILE_ATTRIBUTE_READONLY) != 0) attributes |= SFGAO_READONLY;
  if (entry.isShortcut) attributes |= SFGAO_LINK;
  fileInfo->dwAttributes = attributes;
  return 1;
}
