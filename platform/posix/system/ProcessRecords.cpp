#include "platform/posix/system/ProcessRecords.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/posix/files/PathMapping.h"

namespace zzplatform {
namespace {

// The field of /proc/<id>/stat that holds the start of the code, counted from 1 as proc(5) counts.
constexpr size_t kStartCodeField = 26;
// The first field after the command name, which stands in parentheses and may hold spaces.
constexpr size_t kStateField = 3;

std::string ProcFile(DWORD id, const char* name) { return "/proc/" + std::to_string(id) + "/" + name; }

// The content of a file of /proc, or what could be read of it. A process that ends while its files are read
// makes the read fail (ESRCH): the caller then sees an empty or short text, never an error thrown at it.
std::string ReadWholeFile(const std::string& path) {
  std::string content;
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return content;
  char chunk[4096];
  for (;;) {
    const ssize_t count = read(file, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    content.append(chunk, static_cast<size_t>(count));
  }
  close(file);
  return content;
}

bool ParseNumber(const std::string& text, unsigned long& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  value = std::strtoul(text.c_str(), nullptr, 10);
  return errno == 0 && value <= UINT32_MAX;
}

// The words of the line of /proc/<id>/status after its label ("Uid" for "Uid:\t0\t0\t0\t0").
std::vector<std::string> StatusWords(const std::string& status, const std::string& label) {
  std::vector<std::string> words;
  const size_t start = status.find("\n" + label + ":");
  if (start == std::string::npos) return words;
  const size_t valueStart = start + label.size() + 2;
  std::istringstream line(status.substr(valueStart, status.find('\n', valueStart) - valueStart));
  for (std::string word; line >> word;) words.push_back(word);
  return words;
}

bool StatusNumber(const std::string& status, const std::string& label, size_t index, unsigned long& value) {
  const std::vector<std::string> words = StatusWords(status, label);
  return index < words.size() && ParseNumber(words[index], value);
}

// The name a process goes by when its executable link cannot be read: the name of the first word of its
// command line (empty for kernel threads, which have none).
std::string CommandLineName(DWORD id) {
  const std::string commandLine = ReadWholeFile(ProcFile(id, "cmdline"));
  return std::string(NameOf(commandLine.substr(0, commandLine.find('\0'))));
}

}  // namespace

bool ReadProcessRecord(DWORD id, ProcessRecord& record) {
  // Status starts with the "Name:" line; the line break in front lets every label be found the same way.
  const std::string status = "\n" + ReadWholeFile(ProcFile(id, "status"));
  const std::vector<std::string> state = StatusWords(status, "State");
  unsigned long processId = 0;
  unsigned long parentId = 0;
  unsigned long threads = 0;
  unsigned long user = 0;
  // Uid: the real, effective, saved and file-system user; the process is its effective user's.
  if (!StatusNumber(status, "Tgid", 0, processId) || processId != id || state.empty() || state[0] == "Z" ||
      state[0] == "X" || !StatusNumber(status, "PPid", 0, parentId) ||
      !StatusNumber(status, "Threads", 0, threads) || !StatusNumber(status, "Uid", 1, user)) {
    return false;
  }
  record.id = id;
  record.parentId = static_cast<DWORD>(parentId);
  record.threadCount = static_cast<DWORD>(threads);
  record.user = static_cast<uid_t>(user);
  std::string image;
  record.imageName = ReadImagePath(id, image) ? std::string(NameOf(image)) : CommandLineName(id);
  return true;
}

std::vector<ProcessRecord> ListProcesses() {
  std::vector<ProcessRecord> processes;
  DIR* folder = opendir("/proc");
  if (folder == nullptr) return processes;
  while (const dirent* entry = readdir(folder)) {
    unsigned long id = 0;
    ProcessRecord record;
    // A process that ends while the list is made is left out.
    if (ParseNumber(entry->d_name, id) && ReadProcessRecord(static_cast<DWORD>(id), record)) {
      processes.push_back(std::move(record));
    }
  }
  closedir(folder);
  return processes;
}

bool ReadImagePath(DWORD id, std::string& path) {
  char target[PATH_MAX];
  const ssize_t length = readlink(ProcFile(id, "exe").c_str(), target, sizeof(target));
  if (length < 0) return false;
  if (static_cast<size_t>(length) >= sizeof(target)) {
    errno = ENAMETOOLONG;
    return false;
  }
  path.assign(target, static_cast<size_t>(length));
  return true;
}

uintptr_t CodeStartOf(DWORD id) {
  const std::string stat = ReadWholeFile(ProcFile(id, "stat"));
  const size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return 0;
  std::istringstream fields(stat.substr(nameEnd + 1));
  std::string field;
  for (size_t index = kStateField; index <= kStartCodeField && fields >> field; ++index) {
    if (index == kStartCodeField) return static_cast<uintptr_t>(std::strtoull(field.c_str(), nullptr, 10));
  }
  return 0;
}

DWORD CopyModuleFileOut(const std::u16string& path, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const DWORD copied = static_cast<DWORD>(std::min<size_t>(path.size(), size - 1));
  std::copy_n(path.begin(), copied, buffer);
  buffer[copied] = u'\0';
  return copied < path.size() ? size : copied;
}

}  // namespace zzplatform
