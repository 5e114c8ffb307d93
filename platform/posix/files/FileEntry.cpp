#include "platform/posix/files/FileEntry.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

namespace zzplatform {
namespace {

// 100-nanosecond intervals from 1 January 1601 to 1 January 1970.
constexpr int64_t kUnixEpochTicks = 116444736000000000LL;
constexpr int64_t kTicksPerSecond = 10000000;

constexpr unsigned kWantedFields = STATX_BASIC_STATS | STATX_BTIME;

FILETIME TimeOfStamp(const struct statx_timestamp& stamp) { return FileTimeOf(stamp.tv_sec, stamp.tv_nsec); }

// What an entry is: a file or folder (or a link read as its target), a shortcut, or another symbolic link
// described with its target's status.
enum class EntryKind { kPlain, kShortcut, kLink };

FileEntry EntryOf(const struct statx& status, std::string_view name, EntryKind kind) {
  FileEntry entry;
  entry.isShortcut = kind == EntryKind::kShortcut;
  entry.deletePending = kind == EntryKind::kPlain && IsDeletePending(status.stx_mode);
  const bool isFolder = S_ISDIR(status.stx_mode);
  // Windows marks every file it creates or changes for archiving; a bit the file system cannot keep, so every
  // file carries it, as under Wine.
  entry.attributes |= isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (kind == EntryKind::kLink) entry.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  // A symbolic link has no permissions of its own.
  if (kind == EntryKind::kPlain && IsReadOnlyMode(status.stx_mode)) {
    entry.attributes |= FILE_ATTRIBUTE_READONLY;
  }
  if (!name.empty() && name.front() == '.') entry.attributes |= FILE_ATTRIBUTE_HIDDEN;
  // File systems without birth times give the time of the last status change instead.
  entry.creationTime =
      TimeOfStamp((status.stx_mask & STATX_BTIME) != 0 ? status.stx_btime : status.stx_ctime);
  entry.lastAccessTime = TimeOfStamp(status.stx_atime);
  entry.lastWriteTime = TimeOfStamp(status.stx_mtime);
  entry.size = isFolder ? 0 : status.stx_size;
  return entry;
}

}  // namespace

bool IsShortcutName(std::string_view name) {
  constexpr std::string_view kExtension = ".lnk";
  if (name.size() <= kExtension.size()) return false;
  const std::string_view end = name.substr(name.size() - kExtension.size());
  for (size_t index = 0; index < kExtension.size(); ++index) {
    const char letter =
        end[index] >= 'A' && end[index] <= 'Z' ? static_cast<char>(end[index] - 'A' + 'a') : end[index];
    if (letter != kExtension[index]) return false;
  }
  return true;
}

bool ReadFileEntry(int folderFd, const std::string& path, std::string_view name, FileEntry& entry,
                   LinkView view) {
  struct statx status;
  if (statx(folderFd, path.c_str(), AT_SYMLINK_NOFOLLOW, kWantedFields, &status) != 0) return false;
  EntryKind kind = EntryKind::kPlain;
  if (S_ISLNK(status.stx_mode) && IsShortcutName(name)) {
    kind = EntryKind::kShortcut;
  } else if (S_ISLNK(status.stx_mode)) {
    struct statx target;
    if (statx(folderFd, path.c_str(), 0, kWantedFields, &target) == 0) {
      status = target;
    } else if (view == LinkView::kTarget && errno != ENOENT) {
      return false;
    }
    // The link itself needs nothing of its target but its kind: one that cannot be reached is a file.
    if (view == LinkView::kLink) kind = EntryKind::kLink;
  }
  entry = EntryOf(status, name, kind);
  return true;
}

bool ReadFileEntry(int fd, std::string_view name, bool isShortcut, FileEntry& entry) {
  struct statx status;
  if (statx(fd, "", AT_EMPTY_PATH, kWantedFields, &status) != 0) return false;
  entry = EntryOf(status, name, isShortcut ? EntryKind::kShortcut : EntryKind::kPlain);
  return true;
}

void FillFindData(const FileEntry& entry, std::u16string_view name, WIN32_FIND_DATAW& data) {
  data = WIN32_FIND_DATAW{};
  data.dwFileAttributes = entry.attributes;
  data.ftCreationTime = entry.creationTime;
  data.ftLastAccessTime = entry.lastAccessTime;
  data.ftLastWriteTime = entry.lastWriteTime;
  data.nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(entry.size);
  std::copy_n(name.begin(), std::min<size_t>(name.size(), MAX_PATH - 1), data.cFileName);
}

FILETIME FileTimeOf(int64_t seconds, uint32_t nanoseconds) {
  int64_t ticks = seconds * kTicksPerSecond + nanoseconds / 100 + kUnixEpochTicks;
  if (ticks < 0) ticks = 0;
  const uint64_t value = static_cast<uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

timespec TimespecOf(const FILETIME& time) {
  const int64_t ticks = static_cast<int64_t>(FileTimeValue(time) & INT64_MAX) - kUnixEpochTicks;
  int64_t seconds = ticks / kTicksPerSecond;
  int64_t remainder = ticks % kTicksPerSecond;
  if (remainder < 0) {
    --seconds;
    remainder += kTicksPerSecond;
  }
  return timespec{static_cast<time_t>(seconds), static_cast<long>(remainder * 100)};
}

}  // namespace zzplatform
