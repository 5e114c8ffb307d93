// Share modes: every handle's access is checked against every other open handle of the file, in this process
// and in others, and a process that dies leaves no share mode behind.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/platform/FileTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/WineDifferences.h"

#if ZZ_POSIX_MAPPING
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

using ShareModeTest = FileTest;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

struct ShareCase {
  const char* what;
  DWORD firstAccess;
  DWORD firstShare;
  DWORD secondAccess;
  DWORD secondShare;
  bool secondOpens;
};

TEST_F(ShareModeTest, HandlesAdmitEachOtherAsBothShareModesSay) {
  const std::vector<ShareCase> cases = {
      {"readers that share reading", GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
      {"a writer while reading is not shared for writing", GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE,
       kReadWrite, false},
      {"a writer while reading is shared for writing", GENERIC_READ, kReadWrite, GENERIC_WRITE, kReadWrite,
       true},
      {"a reader that denies writing while one writes", GENERIC_WRITE, kReadWrite, GENERIC_READ,
       FILE_SHARE_READ, false},
      {"a reader that shares writing while one writes", GENERIC_WRITE, kReadWrite, GENERIC_READ, kReadWrite,
       true},
      {"anything while a writer shares nothing", GENERIC_WRITE, 0, GENERIC_READ, kShareAll, false},
      {"a writer after a handle without data access", FILE_READ_ATTRIBUTES, 0, GENERIC_WRITE, 0, true},
      {"a handle without data access after a writer", GENERIC_WRITE, 0, FILE_READ_ATTRIBUTES, 0, true},
      {"deleting while deleting is not shared", GENERIC_READ, kReadWrite, DELETE, kShareAll, false},
      {"deleting while deleting is shared", GENERIC_READ, kShareAll, DELETE, kShareAll, true},
  };
  MakeFile("file");
  for (const ShareCase& test : cases) {
    SCOPED_TRACE(test.what);
    const HANDLE first = Open(u"file", test.firstAccess, test.firstShare, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    SetLastError(ERROR_SUCCESS);
    const HANDLE second = Open(u"file", test.secondAccess, test.secondShare, OPEN_EXISTING);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, test.secondOpens);
    if (second != INVALID_HANDLE_VALUE) {
      CloseHandle(second);
    } else {
      EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
    }
    CloseHandle(first);
  }
}

TEST_F(ShareModeTest, LockFilesAdmitReadersTogetherAndAWriterAlone) {
  const auto lockShared = [this] { return Open(u"lock", GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS); };
  const auto lockExclusive = [this] { return Open(u"lock", GENERIC_WRITE, 0, OPEN_ALWAYS); };
  const HANDLE reader = lockShared();
  const HANDLE otherReader = lockShared();
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_NE(otherReader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(lockExclusive(), INVALID_HANDLE_VALUE);
  CloseHandle(reader);
  EXPECT_EQ(lockExclusive(), INVALID_HANDLE_VALUE);
  CloseHandle(otherReader);
  const HANDLE writer = lockExclusive();
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(lockShared(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
  CloseHandle(writer);
}

TEST_F(ShareModeTest, OpenFilesCanBeDeletedOrRenamedOnlyWhenDeletingIsShared) {
  MakeFile("file", "data");
  MakeFile("other");
  const HANDLE reader = Open(u"file", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileW(WinText(WinPath(u"file").c_str())));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
  EXPECT_FALSE(MoveFileExW(WinText(WinPath(u"file").c_str()), WinText(WinPath(u"moved").c_str()), 0));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
  EXPECT_EQ(Contents("file"), "data");
  CloseHandle(reader);

  // Deleting a file that a handle shares for deleting marks it: its name stays until the handle closes.
  const HANDLE sharing = Open(u"file", GENERIC_READ, kShareAll, OPEN_EXISTING);
  ASSERT_NE(sharing, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(DeleteFileW(WinText(WinPath(u"file").c_str())));
  EXPECT_TRUE(Exists("file"));
  char data[4];
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(sharing, data, sizeof(data), &read, nullptr));
  EXPECT_EQ(std::string(data, read), "data");
  CloseHandle(sharing);
  EXPECT_FALSE(Exists("file"));
}

TEST_F(ShareModeTest, OpensAtTheSameTimeAdmitOneExclusiveHandle) {
  MakeFile("file");
  constexpr int kRounds = 20;
  constexpr int kThreads = 8;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<HANDLE> handles(kThreads, INVALID_HANDLE_VALUE);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index) {
      threads.emplace_back([&, index] {
        while (!go) std::this_thread::yield();
        handles[index] = Open(u"file", GENERIC_WRITE, 0, OPEN_EXISTING);
      });
    }
    go = true;
    for (std::thread& thread : threads) thread.join();
    int opened = 0;
    for (const HANDLE handle : handles) {
      if (handle == INVALID_HANDLE_VALUE) continue;
      ++opened;
      CloseHandle(handle);
    }
    ASSERT_EQ(opened, 1) << "round " << round;
  }
}

#if ZZ_POSIX_MAPPING
// A POSIX program's flock stands for a handle that shares nothing.
TEST_F(ShareModeTest, AFileThatAnotherProgramLocksFailsAsInUseInsteadOfHanging) {
  MakeFile("file");
  const int fd = open(PosixPath("file").c_str(), O_RDONLY);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  EXPECT_EQ(Open(u"file", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
  close(fd);
  const HANDLE file = Open(u"file", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}
#endif

// The share holder program (tests/platform/ShareHolder.cpp) as a second process holding a handle until its
// standard input ends; its first output line, after its open, is "open" or "error <number>".
class ShareHolderProcess : public ChildProcess {
 public:
  ShareHolderProcess(const std::string& posixPath, DWORD access, DWORD shareMode)
      : ChildProcess(ZZ_SHARE_HOLDER, {posixPath, std::to_string(access), std::to_string(shareMode)}) {}
  std::string Report() { return ReadLine(); }
};

TEST_F(ShareModeTest, AnotherProcessHoldsItsShareModeUntilItIsKilled) {
  MakeFile("file");
  ShareHolderProcess holder(PosixPath("file"), GENERIC_WRITE, FILE_SHARE_READ);
  ASSERT_EQ(holder.Report(), "open");

  EXPECT_EQ(Open(u"file", GENERIC_WRITE, kShareAll, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
  // Reading is shared, but only by a reader that lets the other process go on writing.
  EXPECT_EQ(Open(u"file", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
  const HANDLE reader = Open(u"file", GENERIC_READ, kReadWrite, OPEN_EXISTING);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);
  EXPECT_FALSE(DeleteFileW(WinText(WinPath(u"file").c_str())));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SHARING_VIOLATION});

  holder.Kill();
  const HANDLE writer = Open(u"file", GENERIC_WRITE, 0, OPEN_EXISTING);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  CloseHandle(writer);
}

TEST_F(ShareModeTest, AnotherProcessIsRefusedWhatThisOneDenies) {
  const HANDLE writer = Open(u"file", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  {
    ShareHolderProcess refused(PosixPath("file"), GENERIC_READ, kShareAll);
    EXPECT_EQ(refused.Report(), "error " + std::to_string(ERROR_SHARING_VIOLATION));
  }
  CloseHandle(writer);
  ShareHolderProcess admitted(PosixPath("file"), GENERIC_READ, kShareAll);
  EXPECT_EQ(admitted.Report(), "open");
}

// A file deleted while another process holds it keeps its name until that process lets go, even when it is
// killed: whoever looks at the file next finishes the deletion.
TEST_F(ShareModeTest, AFileDeletedWhileAnotherProcessHoldsItGoesWhenThatProcessEnds) {
  ZZ_SKIP_UNDER_WINE("Wine opens a file marked for deletion; the DeleteFile documentation says 5");
  MakeFile("file", "data");
  ShareHolderProcess holder(PosixPath("file"), GENERIC_READ, kShareAll);
  ASSERT_EQ(holder.Report(), "open");
  ASSERT_TRUE(DeleteFileW(WinText(WinPath(u"file").c_str())));
  EXPECT_NE(GetFileAttributesW(WinText(WinPath(u"file").c_str())), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Open(u"file", GENERIC_READ, kShareAll, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});

  holder.Kill();
  EXPECT_EQ(GetFileAttributesW(WinText(WinPath(u"file").c_str())), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
  EXPECT_FALSE(Exists("file"));
  const HANDLE created = Open(u"file", GENERIC_WRITE, 0, CREATE_NEW);
  EXPECT_NE(created, INVALID_HANDLE_VALUE);
  CloseHandle(created);
}

}  // namespace
