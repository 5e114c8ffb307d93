// What the plug-in does to its files, as the system tells it: the times a file is opened (Linux only:
// inotify; Windows tells of no opens, ZZ_COUNTS_FILE_OPENS), the times a file is saved by renaming a new
// copy to its name (inotify; ReadDirectoryChangesW on Windows), and the version of a file, which a
// replacement changes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ChildProcess.h"
#define ZZ_COUNTS_FILE_OPENS 0
#else
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#define ZZ_COUNTS_FILE_OPENS 1
#endif

#ifdef _WIN32

// The UTF-16 form of a path or name.
inline std::wstring WidePath(const std::string& path) {
  return std::filesystem::u8path(path).make_preferred().wstring();
}

// Counts the entries renamed to a name in a folder, from its construction on. The system tells of changes a
// moment after they are made, in their order: Take makes and deletes a marker file in the folder and reads
// the changes up to the marker's deletion, so that every earlier change has arrived.
class FileSaveCount {
 public:
  FileSaveCount(const std::string& folder, const std::string& entry) : fFolder(folder), fEntry(WidePath(entry)) {
    fDirectory = CreateFileW(WidePath(folder).c_str(), FILE_LIST_DIRECTORY,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    fChanges.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_TRUE(fDirectory != INVALID_HANDLE_VALUE && Watch()) << folder;
  }
  ~FileSaveCount() {
    if (fDirectory != INVALID_HANDLE_VALUE) {
      CancelIoEx(fDirectory, &fChanges);
      DWORD ignored = 0;
      GetOverlappedResult(fDirectory, &fChanges, &ignored, TRUE);
      CloseHandle(fDirectory);
    }
    CloseHandle(fChanges.hEvent);
  }
  FileSaveCount(const FileSaveCount&) = delete;
  FileSaveCount& operator=(const FileSaveCount&) = delete;

  // The saves since the last call.
  int Take() {
    static constexpr wchar_t kMarker[] = L"zz-change-marker";
    const std::filesystem::path marker = std::filesystem::u8path(fFolder) / kMarker;
    std::ofstream(marker).close();
    std::filesystem::remove(marker);
    int count = 0;
    for (bool marked = false; !marked;) {
      DWORD bytes = 0;
      const auto limit = std::chrono::milliseconds(ChildProcess::kWatchdogLimit).count();
      if (WaitForSingleObject(fChanges.hEvent, static_cast<DWORD>(limit)) != WAIT_OBJECT_0 ||
          !GetOverlappedResult(fDirectory, &fChanges, &bytes, FALSE) || bytes == 0) {
        ADD_FAILURE() << "the changes of " << fFolder << " did not arrive";
        return count;
      }
      for (DWORD at = 0;;) {
        const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(fBuffer + at);
        const std::wstring name(change->FileName, change->FileNameLength / sizeof(WCHAR));
        if (change->Action == FILE_ACTION_RENAMED_NEW_NAME && name == fEntry) ++count;
        if (change->Action == FILE_ACTION_REMOVED && name == kMarker) marked = true;
        if (change->NextEntryOffset == 0) break;
        at += change->NextEntryOffset;
      }
      ResetEvent(fChanges.hEvent);
      if (!Watch()) ADD_FAILURE() << "cannot watch " << fFolder << " again";
    }
    return count;
  }

 private:
  bool Watch() {
    return ReadDirectoryChangesW(fDirectory, fBuffer, sizeof fBuffer, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr,
                                 &fChanges, nullptr) != FALSE;
  }

  std::string fFolder;
  std::wstring fEntry;
  HANDLE fDirectory = INVALID_HANDLE_VALUE;
  OVERLAPPED fChanges{};
  alignas(DWORD) char fBuffer[16384];
};

// The file as it stands: its file index and its last write time, which a replacement of the file changes.
inline std::vector<int64_t> FileVersion(const std::string& path) {
  const HANDLE file = CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION information{};
  EXPECT_TRUE(file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &information)) << path;
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return {information.nFileIndexHigh, information.nFileIndexLow, information.ftLastWriteTime.dwHighDateTime,
          information.ftLastWriteTime.dwLowDateTime};
}

#else

// Counts the events of one kind that the kernel tells (inotify) of a file or of the entries of a folder, from
// its construction on; of a folder, only those of the named entry count. The closes are watched beside the
// opens, since the kernel merges an event with the same one unread before it.
class FileEventCount {
 public:
  FileEventCount(const std::string& path, uint32_t event, std::string entry = {})
      : fQueue(inotify_init1(IN_NONBLOCK)), fEvent(event), fEntry(std::move(entry)) {
    EXPECT_GE(inotify_add_watch(fQueue, path.c_str(), event | IN_CLOSE), 0) << path;
  }
  ~FileEventCount() { close(fQueue); }
  FileEventCount(const FileEventCount&) = delete;
  FileEventCount& operator=(const FileEventCount&) = delete;
  // The events since the last call.
  int Take() {
    int count = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t size; (size = read(fQueue, events, sizeof events)) > 0;) {
      for (ssize_t at = 0; at < size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if ((event->mask & fEvent) != 0 && (fEntry.empty() || (event->len > 0 && fEntry == event->name))) ++count;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return count;
  }

 private:
  int fQueue;
  uint32_t fEvent;
  std::string fEntry;
};

// The times a file is opened.
class FileOpenCount : public FileEventCount {
 public:
  explicit FileOpenCount(const std::string& path) : FileEventCount(path, IN_OPEN) {}
};

// The times an entry of a folder is saved: a new copy renamed to its name.
class FileSaveCount : public FileEventCount {
 public:
  FileSaveCount(const std::string& folder, std::string entry) : FileEventCount(folder, IN_MOVED_TO, std::move(entry)) {}
};

// The file as it stands: its inode and its last write time, which a replacement of the file changes.
inline std::vector<int64_t> FileVersion(const std::string& path) {
  struct stat status{};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return {static_cast<int64_t>(status.st_ino), status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

#endif
