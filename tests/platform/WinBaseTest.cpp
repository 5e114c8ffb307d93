// Kernel base services: the last error per thread, critical sections, thread and process ids, clocks and
// local memory.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <future>
#include <thread>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/support/CalendarTime.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/WineDifferences.h"

namespace {

TEST(LastErrorTest, IsKeptPerThreadAndStartsAtZero) {
  DWORD seenByNewThread = 1;
  DWORD keptByOtherThread = 0;
  std::atomic<bool> mineIsSet{false};
  std::atomic<bool> otherHasSetItsError{false};
  std::thread other([&] {
    while (!mineIsSet) {
    }
    seenByNewThread = GetLastError();
    SetLastError(ERROR_FILE_NOT_FOUND);
    keptByOtherThread = GetLastError();
    otherHasSetItsError = true;
  });
  // Set and read between the start and the join of the thread, which may set this thread's last error
  // themselves (as the Windows runtime's do); spinning touches no last error.
  SetLastError(ERROR_ACCESS_DENIED);
  mineIsSet = true;
  while (!otherHasSetItsError) {
  }
  const DWORD keptByThisThread = GetLastError();
  other.join();
  EXPECT_EQ(seenByNewThread, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(keptByOtherThread, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(keptByThisThread, static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// A critical section initialised and deleted around each test.
class CriticalSectionTest : public ::testing::Test {
 protected:
  CriticalSectionTest() { InitializeCriticalSection(&fSection); }
  ~CriticalSectionTest() override { DeleteCriticalSection(&fSection); }
  CRITICAL_SECTION fSection;
};

TEST_F(CriticalSectionTest, OwnerMayEnterAgainAndLeavesAsOftenAsItEntered) {
  EnterCriticalSection(&fSection);
  EnterCriticalSection(&fSection);
  EXPECT_TRUE(TryEnterCriticalSection(&fSection));
  LeaveCriticalSection(&fSection);
  LeaveCriticalSection(&fSection);
  // Still owned once: another thread cannot enter.
  EXPECT_FALSE(std::async(std::launch::async, [this] { return TryEnterCriticalSection(&fSection); }).get());
  LeaveCriticalSection(&fSection);
  EXPECT_TRUE(std::async(std::launch::async, [this] {
                const BOOL entered = TryEnterCriticalSection(&fSection);
                if (entered) LeaveCriticalSection(&fSection);
                return entered;
              }).get());
}

TEST_F(CriticalSectionTest, WaitingThreadEntersOnceTheOwnerLeaves) {
  EnterCriticalSection(&fSection);
  std::promise<BOOL> triedWhileOwned;
  std::future<BOOL> tried = triedWhileOwned.get_future();
  std::thread waiter([&] {
    triedWhileOwned.set_value(TryEnterCriticalSection(&fSection));
    EnterCriticalSection(&fSection);  // blocks until the owner leaves
    LeaveCriticalSection(&fSection);
  });
  EXPECT_FALSE(tried.get());
  LeaveCriticalSection(&fSection);
  waiter.join();
  EXPECT_TRUE(TryEnterCriticalSection(&fSection));
  LeaveCriticalSection(&fSection);
}

TEST_F(CriticalSectionTest, ExcludesThreadsThatCountTogether) {
  constexpr int kThreads = 4;
  constexpr int kIncrements = 20000;
  int counter = 0;
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&] {
      for (int increment = 0; increment < kIncrements; ++increment) {
        EnterCriticalSection(&fSection);
        ++counter;
        LeaveCriticalSection(&fSection);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(counter, kThreads * kIncrements);
}

TEST(ThreadIdTest, IsStableWithinAThreadAndDiffersBetweenThreads) {
  const DWORD mine = GetCurrentThreadId();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(GetCurrentThreadId(), mine);
  EXPECT_NE(std::async(std::launch::async, [] { return GetCurrentThreadId(); }).get(), mine);
}

// The thread id kept per thread is asked again in a child that fork() made (POSIX only: Windows has no fork).
#if ZZ_POSIX_MAPPING
TEST(ThreadIdTest, AForkedChildHasItsOwnThreadId) {
  const DWORD parent = GetCurrentThreadId();  // asked before the fork, so the child inherits the answer
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const DWORD own = GetCurrentThreadId();
    _exit(own == static_cast<DWORD>(gettid()) && own != parent ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

TEST(ProcessIdTest, IsTheSystemsIdOfThisProcess) {
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

TEST(SystemTimeTest, IsTheCurrentUTCTime) {
  const time_t before = time(nullptr);
  SYSTEMTIME now;
  GetSystemTime(&now);
  FILETIME asFileTime;
  GetSystemTimeAsFileTime(&asFileTime);
  const time_t after = time(nullptr);
  // The same instant as the C library's clock, in the Windows calendar from 1601.
  SYSTEMTIME fromFileTime;
  ASSERT_TRUE(FileTimeToSystemTime(&asFileTime, &fromFileTime));
  for (const SYSTEMTIME& time : {now, fromFileTime}) {
    tm utc = CalendarTimeOf(time);
#ifdef _WIN32
    const time_t seconds = _mkgmtime(&utc);
#else
    const time_t seconds = timegm(&utc);
#endif
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
  }
}

TEST(PerformanceCounterTest, CountsTenMillionTicksASecondAndNeverGoesBack) {
  LARGE_INTEGER frequency{};
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency.QuadPart, 10000000);
  LARGE_INTEGER before{};
  LARGE_INTEGER after{};
  ASSERT_TRUE(QueryPerformanceCounter(&before));
  Sleep(0);
  Sleep(1);
  const DWORD ticks = GetTickCount();
  ASSERT_TRUE(QueryPerformanceCounter(&after));
  EXPECT_GE(after.QuadPart, before.QuadPart);
  // The tick count reads the same clock in milliseconds.
  EXPECT_GE(ticks, static_cast<DWORD>(before.QuadPart / 10000));
  EXPECT_LE(ticks, static_cast<DWORD>(after.QuadPart / 10000));
}

TEST(PerformanceCounterTest, RejectsMissingOutput) {
  ZZ_SKIP_UNDER_WINE("it answers TRUE for a missing output");
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

TEST(LocalMemoryTest, ZeroInitialisesOnRequestAndFreesToNull) {
  auto* bytes = static_cast<unsigned char*>(LocalAlloc(LMEM_ZEROINIT, 64));
  ASSERT_NE(bytes, nullptr);
  for (int index = 0; index < 64; ++index) EXPECT_EQ(bytes[index], 0);
  EXPECT_EQ(LocalFree(bytes), nullptr);
  void* empty = LocalAlloc(LMEM_FIXED, 0);
  EXPECT_NE(empty, nullptr);
  LocalFree(empty);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

// Windows has movable memory; the layer only fixed memory.
#if ZZ_POSIX_MAPPING
TEST(LocalMemoryTest, RefusesMovableMemory) {
  constexpr UINT kMovable = 0x0002;
  EXPECT_EQ(LocalAlloc(kMovable, 16), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
#endif

}  // namespace
