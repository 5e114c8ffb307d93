#include "platform/posix/kernel/ObjectNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/WinNls.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/system/Sessions.h"

namespace zzplatform {
namespace {

constexpr char kRootVariable[] = "ZZ_KERNEL_OBJECTS";
constexpr char kDefaultRoot[] = "/dev/shm/zzplatform-objects";
constexpr std::u16string_view kGlobalPrefix = u"Global\\";
constexpr std::u16string_view kLocalPrefix = u"Local\\";
constexpr std::u16string_view kSessionPrefix = u"Session\\";
constexpr char kSessionFolderPrefix[] = "Session-";
constexpr mode_t kSharedFolderMode = S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO;
constexpr mode_t kUserFolderMode = S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH;
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

std::string ObjectRoot() {
  const char* root = std::getenv(kRootVariable);
  return root != nullptr && *root != '\0' ? root : kDefaultRoot;
}

std::string SessionFolder(DWORD session) { return kSessionFolderPrefix + std::to_string(session); }

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A session number as Windows names its namespace: decimal, without leading zeros.
bool ParseSession(std::u16string_view text, DWORD& session) {
  if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == u'0')) return false;
  uint64_t value = 0;
  for (const char16_t digit : text) {
    if (digit < u'0' || digit > u'9') return false;
    value = value * 10 + (digit - u'0');
  }
  if (value >= 0xFFFFFFFFu) return false;
  session = static_cast<DWORD>(value);
  return true;
}

// The file name of an object's name: its UTF-8 form with "%", "/" and a leading "." written as "%25",
// "%2F" and "%2E", so that every name is one file name of its own and the layer's own files (which begin
// with ".") never meet one.
std::string FileNameOf(const std::string& name) {
  std::string file;
  for (size_t index = 0; index < name.size(); ++index) {
    const char c = name[index];
    if (c == '%') {
      file += "%25";
    } else if (c == '/') {
      file += "%2F";
    } else if (c == '.' && index == 0) {
      file += "%2E";
    } else {
      file += c;
    }
  }
  return file;
}

// The file names of a name whose own is too long: "%H", 16 hexadecimal digits of its 64-bit FNV-1a hash, "-"
// and the number of the file. No file name of FileNameOf begins so, since it writes "%" as "%25".
std::vector<std::string> HashedFileNamesOf(const std::string& name) {
  constexpr int kFiles = 4;
  uint64_t hash = 0xCBF29CE484222325u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  char digits[17];
  std::snprintf(digits, sizeof(digits), "%016llx", static_cast<unsigned long long>(hash));
  std::vector<std::string> files;
  for (int file = 0; file < kFiles; ++file) files.push_back("%H" + std::string(digits) + "-" + std::to_string(file));
  return files;
}

// Whether an open folder may hold objects for its use (see ObjectNames.h); narrows the mode of the current
// user's own session folder when others may write in it.
bool MayHoldObjects(int fd, bool shared) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  const bool othersWrite = (status.st_mode & kWritableByOthers) != 0;
  if (shared) return !othersWrite || (status.st_mode & S_ISVTX) != 0;
  if (status.st_uid != geteuid() && status.st_uid != 0) return false;
  if (!othersWrite) return true;
  return status.st_uid == geteuid() && fchmod(fd, kUserFolderMode) == 0;
}

// Opens the folder name of the folder at (path for errors), checked for its use; with create, makes it first
// when it is missing. -1 with the last error set.
int OpenCheckedFolder(int at, const std::string& name, const std::string& path, bool shared, bool create) {
  const mode_t mode = shared ? kSharedFolderMode : kUserFolderMode;
  const bool made = create && mkdirat(at, name.c_str(), mode) == 0;
  if (create && !made && errno != EEXIST) {
    SetLastError(ErrorFromErrno(errno, path));
    return -1;
  }
  const int fd = openat(at, name.c_str(), kFolderOpenFlags);
  if (fd < 0) {
    const int error = errno;
    struct stat status {};
    const bool link = fstatat(at, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
    SetLastError(link ? ERROR_ACCESS_DENIED : ErrorFromErrno(error, path));
    return -1;
  }
  // The umask must not close a new shared folder to other users.
  if ((made && fchmod(fd, mode) != 0) || !MayHoldObjects(fd, shared)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  return fd;
}

}  // namespace

bool PlaceOfName(LPCSTR name, ObjectPlace& place) {
  const int units = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
  if (units <= 0) return false;
  std::u16string wide(static_cast<size_t>(units), u'\0');
  MultiByteToWideChar(CP_ACP, 0, name, -1, &wide[0], units);
  wide.pop_back();
  if (wide.size() > MAX_PATH) return Fail(ERROR_FILENAME_EXCED_RANGE);

  std::u16string_view rest = wide;
  std::string folder;
  if (StartsWith(rest, kGlobalPrefix)) {
    folder = "Global";
    rest.remove_prefix(kGlobalPrefix.size());
  } else if (StartsWith(rest, kSessionPrefix)) {
    rest.remove_prefix(kSessionPrefix.size());
    const size_t end = rest.find(u'\\');
    DWORD session = 0;
    if (end == std::u16string_view::npos || !ParseSession(rest.substr(0, end), session)) {
      return Fail(ERROR_PATH_NOT_FOUND);
    }
    folder = SessionFolder(session);
    rest.remove_prefix(end + 1);
  } else {
    if (StartsWith(rest, kLocalPrefix)) rest.remove_prefix(kLocalPrefix.size());
    folder = SessionFolder(SessionOfUser(geteuid()));
  }
  if (rest.empty()) return Fail(ERROR_INVALID_NAME);
  if (rest.find(u'\\') != std::u16string_view::npos) return Fail(ERROR_PATH_NOT_FOUND);
  std::string utf8;
  if (!ToUtf8(rest, utf8)) return Fail(ERROR_INVALID_NAME);
  std::string file = FileNameOf(utf8);
  place.files = file.size() <= NAME_MAX ? std::vector<std::string>{std::move(file)} : HashedFileNamesOf(utf8);
  place.name = std::move(utf8);
  place.folder = ObjectRoot() + "/" + folder;
  return true;
}

int OpenNamespaceFolder(const std::string& folder, bool create) {
  const size_t slash = folder.rfind('/');
  const std::string root = folder.substr(0, slash);
  const std::string name = folder.substr(slash + 1);
  const int rootFd = OpenCheckedFolder(AT_FDCWD, root, root, true, create);
  if (rootFd < 0) return -1;
  const bool shared = name.compare(0, sizeof(kSessionFolderPrefix) - 1, kSessionFolderPrefix) != 0;
  const int fd = OpenCheckedFolder(rootFd, name, folder, shared, create);
  close(rootFd);
  return fd;
}

}  // namespace zzplatform
