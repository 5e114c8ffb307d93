#include "platform/posix/shell/Shortcuts.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/posix/files/PathMapping.h"

namespace zzplatform {

bool ReadShortcut(const std::string& path, std::string& target) {
  std::string text(256, '\0');
  for (;;) {
    const ssize_t length = readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return false;
    if (static_cast<size_t>(length) < text.size()) {
      text.resize(length);
      break;
    }
    text.resize(text.size() * 2);
  }
  if (text.empty() || text.front() == '/') {
    target = text;
  } else {
    const std::string folder = ParentOf(path);
    target = folder == "/" ? "/" + text : folder + "/" + text;
  }
  return true;
}

bool WriteShortcut(const std::string& target, const std::string& path) {
  // The link is made under a name of its own beside path and then renamed over it.
  static std::atomic<unsigned> counter{0};
  const std::string temporary =
      path + ".~" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
  if (symlink(target.c_str(), temporary.c_str()) != 0) return false;
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    errno = error;
    return false;
  }
  return true;
}

}  // namespace zzplatform
