#include "platform/posix/kernel/ObjectNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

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
constexpr mode_t kSharedFolderMode = S_ISVTX | S_IRWXU | S_IRWXG | S_IRWXO;

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

std::string ObjectRoot() {
  const char* root = std::getenv(kRootVariable);
  return root != nullptr && *root != '\0' ? root : kDefaultRoot;
}

std::string SessionFolder(DWORD session) { return "Session-" + std::to_string(session); }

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

bool MakeSharedFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), kSharedFolderMode) == 0) {
    // The umask must not close the folder to other users.
    if (chmod(folder.c_str(), kSharedFolderMode) != 0) return Fail(ErrorFromErrno(errno));
    return true;
  }
  if (errno == EEXIST) return true;
  return Fail(ErrorFromErrno(errno, folder));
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
  place.file = FileNameOf(utf8);
  if (place.file.size() > NAME_MAX) return Fail(ERROR_FILENAME_EXCED_RANGE);
  place.folder = ObjectRoot() + "/" + folder;
  return true;
}

bool MakeNamespaceFolder(const ObjectPlace& place) {
  return MakeSharedFolder(ParentOf(place.folder)) && MakeSharedFolder(place.folder);
}

}  // namespace zzplatform
