// What the file system tells about one entry, in Windows terms: attributes, times and size. Read-only is a
// file or folder without any write permission bit; hidden is a name starting with "."; a shortcut is a
// symbolic link whose name ends in ".lnk", reported as the link itself. Any other symbolic link is what
// Windows reports for one: a reparse point, a folder too when its target is a folder, never read-only (a
// link has no permissions of its own), with its target's times and size (its own when the target cannot be
// reached). Opening such a link reaches its target, which LinkView::kTarget describes.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/WinFile.h"

namespace zzplatform {

struct FileEntry {
  DWORD attributes = 0;
  FILETIME creationTime{};
  FILETIME lastAccessTime{};
  FILETIME lastWriteTime{};
  uint64_t size = 0;
  bool isShortcut = false;
  bool deletePending = false;  // a file deleted while handles hold it open (see ShareModes.h)
};

// Whether a name ends in ".lnk", letter case ignored.
bool IsShortcutName(std::string_view name);

// Whether POSIX permissions make a file read-only in Windows terms: no write permission bit at all.
inline bool IsReadOnlyMode(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// Whether a file is marked for deletion when its last handle closes. The mark is the sticky bit of its mode,
// which Linux gives no meaning for files: it stays with the file whichever process set it, and every process
// can tell it.
inline bool IsDeletePending(mode_t mode) { return S_ISREG(mode) && (mode & S_ISVTX) != 0; }

// The permissions of the files and folders the layer creates: the user's own, as on Windows, where what a
// process creates in the user's profile (the application-data and temporary folders) inherits the profile's
// access list, which admits nobody else. The umask may take more away.
constexpr mode_t kNewFileMode = S_IRUSR | S_IWUSR;  // 0600
constexpr mode_t kNewFolderMode = S_IRWXU;          // 0700

// How a symbolic link that is no shortcut is read: as the entry itself, or as the target that opening it
// reaches (a link whose target is missing is then described as a file of its own).
enum class LinkView { kLink, kTarget };

// Reads the entry at path (relative to the open folder folderFd, or AT_FDCWD). name decides whether the
// entry is hidden. False with errno set when the entry does not exist or cannot be read.
bool ReadFileEntry(int folderFd, const std::string& path, std::string_view name, FileEntry& entry,
                   LinkView view = LinkView::kLink);
// Reads the entry of an open file descriptor.
bool ReadFileEntry(int fd, std::string_view name, bool isShortcut, FileEntry& entry);

// Fills the find data of an entry of the given name (cut to MAX_PATH - 1 units); the other fields are 0.
void FillFindData(const FileEntry& entry, std::u16string_view name, WIN32_FIND_DATAW& data);

// File times of POSIX time stamps and back.
FILETIME FileTimeOf(int64_t seconds, uint32_t nanoseconds);
timespec TimespecOf(const FILETIME& time);
inline uint64_t FileTimeValue(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace zzplatform
