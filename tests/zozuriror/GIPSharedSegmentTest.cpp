// Segments of the Zozuriror link: a shared-memory section and the named mutex that locks it, across real
// processes (segment_probe), with the bounds, the counted lock and the errors of the reads and writes.
#include "zozuriror/ipc/GIPSharedSegment.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/support/CurrentUserSid.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WineDifferences.h"
#include "tests/zozuriror/SegmentTestSupport.h"
#include "zozuriror/ipc/GIPCIdentifiers.h"
#include "zozuriror/ipc/GIPMutexBase.h"

namespace {

// The prefix of the global namespace (made once the framework runs).
GString Global() { return GString("Global\\"); }

// Whether another thread can take the lock of a segment now: a Windows mutex is owned per thread.
bool IsLockFree(const char* segmentName) {
  bool locked = false;
  std::thread([&] {
    GIPMutex lock(kIPCKindSharedLock, GString(segmentName), 0);
    try {
      lock.Lock();
      locked = true;
    } catch (const GException&) {
    }
  }).join();
  return locked;
}

// The error text of ErrorOf for the general error with the system's message text, which Wine words in its
// own way: only its code is held against Wine.
void ExpectSystemFailure(const std::string& error, const char* windowsText) {
  EXPECT_EQ(error.rfind("2450 ", 0), 0u) << error;
  if (!RunsUnderWine()) {
    EXPECT_EQ(error, std::string("2450 ") + windowsText);
  }
}

uint32_t ReadWordAt(GIPSharedSegment& segment, int32_t cursor) {
  uint32_t value = 0;
  segment.SetCursor(cursor);
  segment.ReadU32(value);
  return value;
}

void WriteWordAt(GIPSharedSegment& segment, int32_t cursor, uint32_t value) {
  segment.SetCursor(cursor);
  segment.WriteU32(value);
}

// A segment that this test opens or creates and unlocks at once.
void OpenUnlocked(GIPSharedSegment& segment, const char* name, int32_t size) {
  bool created = false;
  segment.OpenOrCreateSegment(Global(), GString(name), size, created);
  if (created) segment.Unlock();
}

using SharedSegmentTest = SegmentTest;

TEST_F(SharedSegmentTest, ASecondProcessSeesTheCreatorsWords) {
  GIPSharedSegment segment;
  bool created = false;
  segment.OpenOrCreateSegment(Global(), GString("GIPC_PP"), 3084, created);
  EXPECT_TRUE(created);
  EXPECT_EQ(segment.GetDataSize(), 3084);
  WriteWordAt(segment, 0, 1);
  WriteWordAt(segment, 3080, 0xDEADBEEF);
  segment.Unlock();
  SegmentProbe probe;
  EXPECT_EQ(probe.Ask("open Global\\ GIPC_PP"), "ok 3084");
  EXPECT_EQ(probe.Ask("read 3080"), std::to_string(0xDEADBEEFu));
  EXPECT_EQ(probe.Ask("read 0"), "1");
  EXPECT_EQ(probe.Ask("write 4 77"), "ok");
  EXPECT_EQ(ReadWordAt(segment, 4), 77u);
  EXPECT_EQ(probe.Ask("close"), "ok");
  EXPECT_EQ(probe.Ask("create Global\\ GIPC_PP 3084"), "opened");
}

TEST_F(SharedSegmentTest, ObjectNamesFollowTheNamespacesOfTheSession) {
  GIPSharedSegment segment;
  bool created = false;
  segment.OpenOrCreateSegment(GString("Session\\1\\"), GString("GIPC_PP"), 3084, created);
  segment.Unlock();
  // The directory of session 1 is the section Session\1\TalShDGIPC_PP locked by the mutex
  // Global\TalShLGIPC_PP.
  const HANDLE section = OpenFileMappingA(FILE_MAP_READ, FALSE, "Session\\1\\TalShDGIPC_PP");
  const HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, "Global\\TalShLGIPC_PP");
  EXPECT_NE(section, nullptr);
  EXPECT_NE(mutex, nullptr);
  CloseHandle(section);
  CloseHandle(mutex);
}

TEST_F(SharedSegmentTest, AnotherSizeIsRefused) {
  SegmentProbe probe;
  ASSERT_EQ(probe.Ask("create Global\\ Mailbox 32768"), "created");
  ASSERT_EQ(probe.Ask("unlock"), "ok");
  for (const int32_t size : {3084, 40000}) {
    GIPSharedSegment segment;
    bool created = true;
    EXPECT_EQ(ErrorCodeOf([&] { segment.OpenOrCreateSegment(Global(), GString("Mailbox"), size, created); }),
              kErrorSharedMemorySizeMismatch)
        << size;
    EXPECT_FALSE(created);
  }
  GIPSharedSegment segment;
  bool created = true;
  segment.OpenOrCreateSegment(Global(), GString("Mailbox"), 32768, created);
  EXPECT_FALSE(created);
  EXPECT_EQ(segment.GetDataSize(), 32768);
}

TEST_F(SharedSegmentTest, ANewSegmentStaysLockedUntilItsCreatorHasWrittenIt) {
  GIPSharedSegment segment;
  bool created = false;
  segment.OpenOrCreateSegment(Global(), GString("Fresh"), 64, created);
  ASSERT_TRUE(created);
  EXPECT_FALSE(IsLockFree("Fresh"));
  WriteWordAt(segment, 0, 2);
  EXPECT_FALSE(IsLockFree("Fresh"));
  segment.Unlock();
  EXPECT_TRUE(IsLockFree("Fresh"));
}

TEST_F(SharedSegmentTest, NestedLocksTakeTheMutexOnceAndAnUnlockWithoutALockDoesNothing) {
  GIPSharedSegment segment;
  OpenUnlocked(segment, "Nested", 64);
  segment.Unlock();
  EXPECT_TRUE(IsLockFree("Nested"));
  segment.Lock();
  segment.Lock();
  EXPECT_FALSE(IsLockFree("Nested"));
  segment.Unlock();
  EXPECT_FALSE(IsLockFree("Nested"));
  WriteWordAt(segment, 0, 5);  // takes and gives back a level of its own
  EXPECT_FALSE(IsLockFree("Nested"));
  segment.Unlock();
  EXPECT_TRUE(IsLockFree("Nested"));
}

TEST_F(SharedSegmentTest, AHolderKilledWithTheLockLeavesItAbandonedAndTheNextLockSucceeds) {
  GIPSharedSegment segment;
  OpenUnlocked(segment, "Killed", 64);
  WriteWordAt(segment, 8, 42);
  SegmentProbe probe;
  ASSERT_EQ(probe.Ask("open Global\\ Killed"), "ok 64");
  ASSERT_EQ(probe.Ask("lock"), "ok");
  EXPECT_FALSE(IsLockFree("Killed"));
  probe.Kill();
  const Watchdog watchdog("locking an abandoned segment", std::chrono::seconds(30));
  segment.Lock();
  EXPECT_EQ(ReadWordAt(segment, 8), 42u);
  segment.Unlock();
}

TEST_F(SharedSegmentTest, ALockGivesUpAfterItsTimeOutWithTheTimeOutsText) {
  SegmentProbe probe;
  ASSERT_EQ(probe.Ask("create Global\\ Hung 64"), "created");  // and keeps the lock
  const Watchdog watchdog("a lock held by a hung peer", std::chrono::seconds(30));
  GIPMutex lock(kIPCKindSharedLock, GString("Hung"), 50);
  ExpectSystemFailure(ErrorOf([&] { lock.Lock(); }), "The wait operation timed out.");
  EXPECT_FALSE(lock.IsHeld());
  probe.Kill();
  lock.Lock();
  EXPECT_TRUE(lock.IsHeld());
}

// Threads that lock one segment's mutex, each through a handle of its own, take turns, waiting for each other
// with the timed wait: no update of what the mutex guards is lost.
TEST_F(SharedSegmentTest, ThreadsOfOneProcessTakeTheLockInTurn) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  int guarded = 0;
  std::atomic<int> failures{0};
  std::atomic<int> waiting{kThreads};  // the threads start their rounds together
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      GIPMutex lock(kIPCKindSharedLock, GString("Turns"));
      --waiting;
      while (waiting > 0) std::this_thread::yield();
      for (int round = 0; round < kRounds; ++round) {
        try {
          lock.Lock();
          const int seen = guarded;
          std::this_thread::yield();
          guarded = seen + 1;
          lock.Unlock();
        } catch (const GException&) {
          ++failures;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(guarded, kThreads * kRounds);
}

TEST_F(SharedSegmentTest, TheEndOfTheLastHolderFreesTheNames) {
  GIPSharedSegment segment;
  OpenUnlocked(segment, "Freed", 64);
  SegmentProbe probe;
  ASSERT_EQ(probe.Ask("open Global\\ Freed"), "ok 64");
  segment.Close();
  EXPECT_TRUE(PWin32SharedMemory::Exists(Global(), GString("TalShDFreed")));
  probe.Kill();
  EXPECT_FALSE(PWin32SharedMemory::Exists(Global(), GString("TalShDFreed")));
  EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, "Global\\TalShLFreed"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

#if ZZ_POSIX_MAPPING
TEST_F(SharedSegmentTest, AnotherUserCannotOpenTheCurrentUsersSegment) {
  if (!MayBecomeAnotherUser()) GTEST_SKIP() << "only root may act as another user";
  OpenToOtherUsers();
  GIPSharedSegment segment;
  OpenUnlocked(segment, "Private", 64);
  SegmentProbe probe(65534);
  EXPECT_EQ(probe.Ask("open Global\\ Private"), "error 2450 Access is denied.");
  EXPECT_EQ(probe.Ask("open-section Global\\ Private"), "error 2450 Access is denied.");
}

// Another process cuts the section's file short (truncate): the segment that has it open reads the zeros the
// layer puts in its place; a new open without a size finds the size word gone and says that the data is
// invalid, while an open with the creator's size writes the word again, after which the section is whole.
TEST_F(SharedSegmentTest, ASectionCutShortIsReportedAsDamagedAndWholeAgainOnceOpenedWithItsSize) {
  GIPSharedSegment segment;
  OpenUnlocked(segment, "Cut", 16);
  WriteWordAt(segment, 12, 42);
  const std::string file = std::string(std::getenv("ZZ_KERNEL_OBJECTS")) + "/Global/TalShDCut";
  const auto bytes = static_cast<off_t>(std::filesystem::file_size(file));
  ASSERT_EQ(truncate(file.c_str(), bytes - 20), 0);
  EXPECT_EQ(ReadWordAt(segment, 12), 0u);
  GIPSharedSegment another;
  EXPECT_EQ(ErrorCodeOf([&] { another.OpenSegment(Global(), GString("Cut")); }), kErrorSharedMemoryInvalidData);
  bool created = true;
  EXPECT_EQ(ErrorCodeOf([&] { another.OpenOrCreateSegment(Global(), GString("Cut"), 32, created); }),
            kErrorSharedMemorySizeMismatch);
  OpenUnlocked(another, "Cut", 16);
  WriteWordAt(another, 12, 43);
  EXPECT_EQ(ReadWordAt(segment, 12), 43u);
  GIPSharedSegment third;
  third.OpenSegment(Global(), GString("Cut"));
  EXPECT_EQ(third.GetDataSize(), 16);
}
#endif

TEST_F(SharedSegmentTest, ReadsAndWritesStayInsideTheDataAndKeepTheCursorWhenTheyRaise) {
  GIPSharedSegment segment;
  OpenUnlocked(segment, "Bounds", 16);
  const struct {
    int32_t cursor;
    int32_t readError;  // and the write's, below
    int32_t writeError;
  } rows[] = {
      {12, 0, 0},
      {14, kErrorNoDataToRead, kErrorNoSpaceToWrite},
      {16, kErrorNoDataToRead, kErrorNoSpaceToWrite},
      {INT32_MAX, kErrorNoDataToRead, kErrorNoSpaceToWrite},
      {-1, kErrorSharedMemoryRead, kErrorSharedMemoryWrite},
      {INT32_MIN, kErrorSharedMemoryRead, kErrorSharedMemoryWrite},
  };
  for (const auto& row : rows) {
    uint32_t value = 0;
    segment.SetCursor(row.cursor);
    EXPECT_EQ(ErrorCodeOf([&] { segment.WriteU32(7); }), row.writeError) << row.cursor;
    segment.SetCursor(row.cursor);
    EXPECT_EQ(ErrorCodeOf([&] { segment.ReadU32(value); }), row.readError) << row.cursor;
    EXPECT_EQ(segment.GetCursor(), row.readError == 0 ? row.cursor + 4 : row.cursor) << row.cursor;
  }
  BYTE buffer[32] = {};
  const struct {
    int32_t cursor;
    int32_t count;
    int32_t moved;
  } transfers[] = {{10, 100, 6}, {0, 16, 16}, {16, 1, 0}, {15, 0, 0}, {0, -3, 0}, {-5, 8, 0}, {INT32_MIN, 8, 0}};
  for (const auto& transfer : transfers) {
    segment.SetCursor(transfer.cursor);
    EXPECT_EQ(segment.WriteBytes(buffer, transfer.count), transfer.moved) << transfer.cursor;
    segment.SetCursor(transfer.cursor);
    EXPECT_EQ(segment.ReadBytes(buffer, transfer.count), transfer.moved) << transfer.cursor;
    EXPECT_EQ(segment.GetCursor(), transfer.cursor + transfer.moved);
  }
}

TEST_F(SharedSegmentTest, ASectionWhoseSizeWordLiesIsRefused) {
  // 16 bytes whose size word claims a mailbox of 32768.
  SegmentProbe probe;
  ASSERT_EQ(probe.Ask("section Global\\TalShDLiar 16 32772"), "ok");
  GIPSharedSegment segment;
  EXPECT_EQ(ErrorCodeOf([&] { segment.OpenSegment(Global(), GString("Liar")); }), kErrorSharedMemoryInvalidData);
  bool created = true;
  EXPECT_EQ(ErrorCodeOf([&] { segment.OpenOrCreateSegment(Global(), GString("Liar"), 32768, created); }),
            kErrorSharedMemorySizeMismatch);
  EXPECT_EQ(ErrorCodeOf([&] { segment.ReadBytes(nullptr, 1); }), kErrorSharedMemoryNotOpen);
}

TEST_F(SharedSegmentTest, TheDataSizeIsFixedWhenTheSegmentOpens) {
  GIPSharedSegment segment;
  OpenUnlocked(segment, "Fixed", 16);
  // Another process rewrites the size word.
  const HANDLE section = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "Global\\TalShDFixed");
  void* view = MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  const uint32_t lie = 0x7FFFFFFF;
  std::memcpy(view, &lie, sizeof(lie));
  EXPECT_EQ(segment.GetDataSize(), 16);
  BYTE buffer[64] = {};
  segment.SetCursor(0);
  EXPECT_EQ(segment.ReadBytes(buffer, sizeof(buffer)), 16);
  UnmapViewOfFile(view);
  CloseHandle(section);
}

TEST_F(SharedSegmentTest, CreatedMeansThatThisCallMadeTheSection) {
  // A peer made the section first, with a DACL that lets this user map it but not open it with every right:
  // the open fails and the create finds the peer's section.
  std::vector<BYTE> user = CurrentUserSid();
  ASSERT_FALSE(user.empty());
  alignas(ACL) BYTE aclBytes[128];
  const auto acl = reinterpret_cast<PACL>(aclBytes);
  ASSERT_TRUE(InitializeAcl(acl, sizeof(aclBytes), ACL_REVISION));
  ASSERT_TRUE(
      AddAccessAllowedAce(acl, ACL_REVISION, SECTION_QUERY | SECTION_MAP_READ | SECTION_MAP_WRITE, user.data()));
  SECURITY_DESCRIPTOR descriptor;
  ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE));
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), &descriptor, FALSE};
  const HANDLE peer =
      CreateFileMappingA(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0, 20, "Global\\TalShDNarrow");
  auto* view = static_cast<BYTE*>(MapViewOfFile(peer, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  const uint32_t words[] = {20, 99};  // the size word and the peer's first word
  std::memcpy(view, words, sizeof(words));

  GIPSharedSegment segment;
  bool created = true;
  segment.OpenOrCreateSegment(Global(), GString("Narrow"), 16, created);
  EXPECT_FALSE(created);
  EXPECT_TRUE(IsLockFree("Narrow"));
  EXPECT_EQ(ReadWordAt(segment, 0), 99u);
  segment.Close();
  UnmapViewOfFile(view);
  CloseHandle(peer);
}

TEST_F(SharedSegmentTest, ASegmentThatIsNotOpenRaisesInsteadOfTouchingMemory) {
  GIPSharedSegment segment;
  uint32_t value = 0;
  BYTE buffer[4] = {};
  const auto expectNotOpen = [&](const char* state) {
    EXPECT_EQ(ErrorCodeOf([&] { segment.ReadU32(value); }), kErrorSharedMemoryNotOpen) << state;
    EXPECT_EQ(ErrorCodeOf([&] { segment.WriteU32(1); }), kErrorSharedMemoryNotOpen) << state;
    EXPECT_EQ(ErrorCodeOf([&] { segment.ReadBytes(buffer, 4); }), kErrorSharedMemoryNotOpen) << state;
    EXPECT_EQ(ErrorCodeOf([&] { segment.WriteBytes(buffer, 4); }), kErrorSharedMemoryNotOpen) << state;
    EXPECT_EQ(ErrorCodeOf([&] { segment.Lock(); }), kErrorSharedMemoryNotOpen) << state;
    EXPECT_EQ(ErrorCodeOf([&] { segment.Unlock(); }), 0) << state;
    EXPECT_EQ(segment.GetDataSize(), 0) << state;
  };
  expectNotOpen("never opened");
  OpenUnlocked(segment, "Closed", 16);
  segment.Lock();
  segment.Close();
  expectNotOpen("closed");
  EXPECT_TRUE(IsLockFree("Closed"));
  segment.Close();
}

TEST_F(SharedSegmentTest, WindowsFailuresRaiseTheGeneralErrorWithWindowsMessage) {
  GIPSharedSegment segment;
  ExpectSystemFailure(ErrorOf([&] { segment.OpenSegment(Global(), GString("Missing")); }),
                      "The system cannot find the file specified.");
  EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, "Global\\TalShLMissing"), nullptr);  // let go with the segment
}

}  // namespace
