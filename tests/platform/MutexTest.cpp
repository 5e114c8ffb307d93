// Mutexes: creating and opening by name, ownership by threads, abandonment by threads and processes, the
// lifetime of named objects, namespaces and names. Sections share the namespaces and the lifetime rules.
#include <atomic>
#include <string>
#include <thread>

#include "tests/platform/KernelObjectTestSupport.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/WineDifferences.h"

namespace {

// Waits for a mutex on a thread of its own, which ends at once: the answer of its wait.
DWORD WaitOnAnotherThread(HANDLE mutex, DWORD milliseconds) {
  DWORD result = 0;
  std::thread([&] { result = WaitForSingleObject(mutex, milliseconds); }).join();
  return result;
}

using MutexTest = KernelObjectTest;

TEST_F(MutexTest, CreatingAnExistingNameOpensItsMutex) {
  const HANDLE first = CreateMutexA(nullptr, FALSE, "Local\\M");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  const HANDLE second = CreateMutexA(nullptr, TRUE, "Local\\M");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // The same mutex, and initialOwner did not count for an existing one.
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitOnAnotherThread(second, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(second));
  EXPECT_EQ(WaitOnAnotherThread(second, 0), WAIT_OBJECT_0);
  CloseHandle(first);
  CloseHandle(second);
}

TEST_F(MutexTest, OpeningNeedsAnExistingMutex) {
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Missing"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  const HANDLE created = CreateMutexA(nullptr, TRUE, "Present");
  const HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Present");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(WaitOnAnotherThread(opened, 0), WAIT_TIMEOUT);  // the creator owns it from the start
  CloseHandle(opened);
  CloseHandle(created);
}

TEST_F(MutexTest, AThreadOwnsItRecursivelyAndOnlyTheOwnerReleases) {
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  BOOL releasedByOther = TRUE;
  DWORD otherError = 0;
  std::thread([&] {
    releasedByOther = ReleaseMutex(mutex);
    otherError = GetLastError();
  }).join();
  EXPECT_FALSE(releasedByOther);
  EXPECT_EQ(otherError, static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitOnAnotherThread(mutex, 0), WAIT_TIMEOUT);  // still held once
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  CloseHandle(mutex);
}

TEST_F(MutexTest, AFiniteWaitEndsWhenTheTimeHasPassedOrTheOwnerReleases) {
  const HANDLE mutex = CreateMutexA(nullptr, TRUE, "Timed");
  EXPECT_EQ(WaitOnAnotherThread(mutex, 20), WAIT_TIMEOUT);
  DWORD result = WAIT_FAILED;
  std::thread waiter([&] {
    result = WaitForSingleObject(mutex, 60000);
    ReleaseMutex(mutex);
  });
  Sleep(20);
  ReleaseMutex(mutex);
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  CloseHandle(mutex);
}

TEST_F(MutexTest, AThreadThatEndsOwningItAbandonsIt) {
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, "Abandoned");
  EXPECT_EQ(WaitOnAnotherThread(mutex, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitOnAnotherThread(mutex, 0), WAIT_OBJECT_0);  // and that thread ends owning it too
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // afterwards it works as before
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST_F(MutexTest, AProcessKilledOwningItAbandonsItToTheNextWaiter) {
  ObjectHolder holder;
  ASSERT_EQ(holder.Ask("mutex Global\\Killed"), "ok 0");
  ASSERT_EQ(holder.Ask("wait"), "0");
  const HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\Killed");
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
  holder.Kill();
  EXPECT_EQ(WaitForSingleObject(mutex, 60000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

TEST_F(MutexTest, AWaiterInAnotherProcessGetsItWhenReleased) {
  const HANDLE mutex = CreateMutexA(nullptr, TRUE, "Global\\Handed");
  ObjectHolder holder;
  ASSERT_EQ(holder.Ask("open-mutex Global\\Handed"), "ok 0");
  holder.WriteLine("wait");
  Sleep(20);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(holder.ReadLine(ChildProcess::kWatchdogLimit), "0");
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
  EXPECT_EQ(holder.Ask("release"), "ok 0");
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  CloseHandle(mutex);
}

TEST_F(MutexTest, TheLastHandleTakesTheNameAndTheFileWithIt) {
  const HANDLE first = CreateMutexA(nullptr, FALSE, "Global\\Closed");
  const HANDLE second = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\Closed");
  CloseHandle(first);
#if ZZ_POSIX_MAPPING
  EXPECT_EQ(ObjectFiles("Global").size(), 1u);
#endif
  CloseHandle(second);
#if ZZ_POSIX_MAPPING
  EXPECT_TRUE(ObjectFiles("Global").empty());
#endif
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\Closed"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// An object lives only while a handle of it is open: then its name is free for a new one, also when a thread
// owns the mutex as its last handle closes.
TEST_F(MutexTest, ANameIsFreeOnceItsLastHandleHasClosed) {
  for (const BOOL owned : {FALSE, TRUE}) {
    const HANDLE first = CreateMutexA(nullptr, owned, "Local\\Reused");
    ASSERT_NE(first, nullptr);
    CloseHandle(first);
    const HANDLE second = CreateMutexA(nullptr, FALSE, "Local\\Reused");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << owned;
    EXPECT_EQ(WaitOnAnotherThread(second, 0), WAIT_OBJECT_0) << owned;  // a new mutex, owned by nobody
    CloseHandle(second);
  }
}

// A process that closes its last handle while its thread owns the mutex lets the name go; the mutex stays
// owned, for the processes that still hold it, until that thread ends and abandons it.
TEST_F(MutexTest, AnotherProcessLetsTheNameGoWithItsLastHandleEvenOwningTheMutex) {
  ObjectHolder holder;
  ASSERT_EQ(holder.Ask("mutex Global\\Left"), "ok 0");
  ASSERT_EQ(holder.Ask("wait"), "0");
  ASSERT_EQ(holder.Ask("close"), "ok");
  const HANDLE fresh = CreateMutexA(nullptr, FALSE, "Global\\Left");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(WaitOnAnotherThread(fresh, 0), WAIT_OBJECT_0);
  CloseHandle(fresh);

  ASSERT_EQ(holder.Ask("mutex Global\\Kept"), "ok 0");
  ASSERT_EQ(holder.Ask("wait"), "0");
  const HANDLE kept = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\Kept");
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(holder.Ask("close"), "ok");
  EXPECT_EQ(WaitForSingleObject(kept, 0), WAIT_TIMEOUT);
  holder.CloseInput();
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_EQ(WaitForSingleObject(kept, 60000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(kept));
  CloseHandle(kept);
}

TEST_F(MutexTest, ObjectsOfKilledHoldersAreGoneAndTheirFilesRemoved) {
  ObjectHolder first;
  ObjectHolder second;
  ASSERT_EQ(first.Ask("mutex Global\\Held"), "ok 0");
  ASSERT_EQ(first.Ask("section Global\\Data 100"), "ok 0");
  ASSERT_EQ(second.Ask("open-mutex Global\\Held"), "ok 0");
  ASSERT_EQ(second.Ask("wait"), "0");
  ASSERT_EQ(second.Ask("open-section Global\\Data"), "ok 0");
  ASSERT_EQ(second.Ask("section Global\\Other 100"), "ok 0");
  first.Kill();
  const HANDLE stillHeld = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\Held");  // the second holds it
  EXPECT_NE(stillHeld, nullptr);
  CloseHandle(stillHeld);
  second.Kill();
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\Held"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "Global\\Data"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The next creation in the namespace removes what nobody holds, also of names never asked for again.
  const HANDLE fresh = CreateMutexA(nullptr, FALSE, "Global\\Held");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
#if ZZ_POSIX_MAPPING
  EXPECT_EQ(ObjectFiles("Global"), std::vector<std::string>{"Held"});
#endif
  CloseHandle(fresh);
}

TEST_F(MutexTest, NamespacesAndLetterCaseKeepNamesApart) {
  const std::string own = "Session\\" + std::to_string(CurrentSession()) + "\\";
  struct Row {
    std::string name;
    DWORD error;  // creating it after the rows above
  };
  const Row rows[] = {
      {"Name", ERROR_SUCCESS},       {"Local\\Name", ERROR_ALREADY_EXISTS}, {own + "Name", ERROR_ALREADY_EXISTS},
      {"Global\\Name", ERROR_SUCCESS}, {"name", ERROR_SUCCESS},
      {"Global\\name", ERROR_SUCCESS}, {"Global\\Name", ERROR_ALREADY_EXISTS},
      // Every character but the backslash may stand in a name, each name a file of its own.
      {"a/b", ERROR_SUCCESS},         {"a%2Fb", ERROR_SUCCESS},             {"..", ERROR_SUCCESS},
      {".", ERROR_SUCCESS},           {"a/b", ERROR_ALREADY_EXISTS},
  };
  std::vector<HANDLE> handles;
  for (const Row& row : rows) {
    handles.push_back(CreateMutexA(nullptr, FALSE, row.name.c_str()));
    EXPECT_NE(handles.back(), nullptr) << row.name;
    EXPECT_EQ(GetLastError(), row.error) << row.name;
  }
  for (const HANDLE handle : handles) CloseHandle(handle);
}

TEST_F(MutexTest, AnotherSessionHasANamespaceOfItsOwn) {
  ZZ_SKIP_UNDER_WINE("Wine has no namespace of a session that does not run: 2");
  const std::string name = "Session\\" + std::to_string(CurrentSession() + 1) + "\\Name";
  const HANDLE own = CreateMutexA(nullptr, FALSE, "Name");
  const HANDLE other = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(other);
  CloseHandle(own);
}

TEST_F(MutexTest, NamesThatNameNoObjectAreRefused) {
  struct Row {
    std::string name;
    DWORD error;
  };
  const Row rows[] = {
      {"Folder\\Name", ERROR_PATH_NOT_FOUND},       {"Global\\Folder\\Name", ERROR_PATH_NOT_FOUND},
      {"Session\\x\\Name", ERROR_PATH_NOT_FOUND},   {"Session\\01\\Name", ERROR_PATH_NOT_FOUND},
      {"Global\\", ERROR_INVALID_NAME},
      {std::string(261, 'n'), ERROR_FILENAME_EXCED_RANGE},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, row.name.c_str()), nullptr) << row.name;
    EXPECT_EQ(GetLastError(), row.error) << row.name;
  }
}

TEST_F(MutexTest, ASessionPrefixNeedsASession) {
  ZZ_SKIP_UNDER_WINE("Wine makes a mutex of \"Session\\Name\" (its answer: last error 2)");
  EXPECT_EQ(CreateMutexA(nullptr, FALSE, "Session\\Name"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// A name is limited to MAX_PATH characters, the prefix of its namespace included, however many bytes it
// takes; names that differ only in their last character are names of their own.
TEST_F(MutexTest, NamesOfUpToMaxPathCharactersNameObjectsOfTheirOwn) {
  const std::string names[] = {
      std::string(MAX_PATH - 1, 'n'),
      std::string(MAX_PATH - 2, 'n') + "m",
      "Global\\" + std::string(MAX_PATH - 8, 'n'),
      std::string(MAX_PATH - 1, '%'),
      "Local\\" + std::string(MAX_PATH - 7, '/'),
  };
  ObjectHolder holder;
  std::vector<HANDLE> handles;
  for (const std::string& name : names) {
    handles.push_back(CreateMutexA(nullptr, FALSE, name.c_str()));
    EXPECT_NE(handles.back(), nullptr) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << name;
    EXPECT_EQ(holder.Ask("open-mutex " + name), "ok 0") << name;
  }
  for (const std::string& name : names) {
    const HANDLE again = CreateMutexA(nullptr, FALSE, name.c_str());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << name;
    CloseHandle(again);
  }
  const HANDLE longest = CreateMutexA(nullptr, FALSE, std::string(MAX_PATH, '%').c_str());
  EXPECT_NE(longest, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(longest);
  EXPECT_EQ(CreateMutexA(nullptr, FALSE, std::string(MAX_PATH + 1, 'n').c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  for (const HANDLE handle : handles) CloseHandle(handle);
}

TEST_F(MutexTest, OpenMutexATakesNamesOfMaxPathCharacters) {
  ZZ_SKIP_UNDER_WINE("Wine's OpenMutexA takes MAX_PATH - 1 characters, its CreateMutexA MAX_PATH: 206");
  const std::string name(MAX_PATH, '%');
  const HANDLE created = CreateMutexA(nullptr, FALSE, name.c_str());
  const HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str());
  EXPECT_NE(opened, nullptr);
  CloseHandle(opened);
  CloseHandle(created);
}

#if ZZ_POSIX_MAPPING
// A name whose file name would be too long has a file named after its hash, and its header holds the name:
// a file of that name holding another name's object is passed over, never taken for it.
TEST_F(MutexTest, ALongNameNeverMeetsAnotherWhoseFileHasItsFileName) {
  const std::string first = "Global\\" + std::string(MAX_PATH - 8, '%') + "a";
  const std::string second = "Global\\" + std::string(MAX_PATH - 8, '%') + "b";
  const HANDLE probe = CreateMutexA(nullptr, FALSE, second.c_str());
  const std::vector<std::string> secondFiles = ObjectFiles("Global");
  ASSERT_EQ(secondFiles.size(), 1u);
  CloseHandle(probe);
  const HANDLE held = CreateMutexA(nullptr, FALSE, first.c_str());
  const std::vector<std::string> firstFiles = ObjectFiles("Global");
  ASSERT_EQ(firstFiles.size(), 1u);
  std::filesystem::create_hard_link(PosixPath("objects/Global/" + firstFiles[0]),
                                    PosixPath("objects/Global/" + secondFiles[0]));
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, second.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  const HANDLE created = CreateMutexA(nullptr, FALSE, second.c_str());
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(WaitForSingleObject(held, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitOnAnotherThread(created, 0), WAIT_OBJECT_0);  // not the mutex this thread owns now
  const HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, second.c_str());
  EXPECT_EQ(WaitOnAnotherThread(opened, 0), WAIT_ABANDONED);  // the one that thread abandoned
  EXPECT_EQ(ObjectFiles("Global").size(), 3u);
  EXPECT_TRUE(ReleaseMutex(held));
  for (const HANDLE handle : {held, created, opened}) CloseHandle(handle);
}
#endif

TEST_F(MutexTest, ANameOfAnotherKindIsNoMutex) {
  const HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, "Taken");
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(CreateMutexA(nullptr, FALSE, "Taken"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Taken"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(section, 0), WAIT_FAILED);  // a section's rights hold no SYNCHRONIZE
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(section);
}

TEST_F(MutexTest, AHandleHasTheRightsItWasOpenedWith) {
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, "Rights");
  const HANDLE waitOnly = OpenMutexA(SYNCHRONIZE, FALSE, "Rights");
  ASSERT_NE(waitOnly, nullptr);
  EXPECT_EQ(WaitForSingleObject(waitOnly, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(waitOnly));  // releasing asks for no right
  const HANDLE releaseOnly = OpenMutexA(MUTEX_MODIFY_STATE, FALSE, "Rights");
  EXPECT_EQ(WaitForSingleObject(releaseOnly, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  for (const HANDLE handle : {mutex, waitOnly, releaseOnly}) CloseHandle(handle);
}

// The calls on a handle just used by the same thread (which finds it again without the table) see it closed.
TEST_F(MutexTest, AClosedHandleIsRefusedAndItsNameIsGoneRightAfterItsLastUse) {
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, "JustUsed");
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  ASSERT_TRUE(CloseHandle(mutex));
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "JustUsed"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

#if ZZ_POSIX_MAPPING
TEST_F(MutexTest, TheRootOfNamedObjectsFollowsItsVariable) {
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, "Global\\Rooted");
  EXPECT_EQ(ObjectFiles("Global"), std::vector<std::string>{"Rooted"});
  {
    const ScopedEnvironmentVariable elsewhere("ZZ_KERNEL_OBJECTS", PosixPath("elsewhere"));
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\Rooted"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  }
  CloseHandle(mutex);
}

// Windows leaves a handle closed during another thread's call undefined; here the other thread's calls end
// with ERROR_INVALID_HANDLE, and the object is not destroyed under a call that is still using it (which the
// AddressSanitizer build would report).
TEST_F(MutexTest, ClosingAHandleThatAnotherThreadKeepsUsingEndsItsUseCleanly) {
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, "InUse");
  ASSERT_NE(mutex, nullptr);
  std::atomic<int> rounds{0};
  DWORD lastError = 0;
  std::thread user([&] {
    while (WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0 && ReleaseMutex(mutex)) ++rounds;
    lastError = GetLastError();
  });
  while (rounds.load() < 1000) std::this_thread::yield();
  ASSERT_TRUE(CloseHandle(mutex));
  user.join();
  EXPECT_EQ(lastError, static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "InUse"), nullptr);
}

// Takes and releases a mutex as it is destroyed with its thread's other thread-local objects.
struct ReleasingAtThreadEnd {
  HANDLE mutex = nullptr;
  DWORD* waited = nullptr;
  BOOL* released = nullptr;
  ~ReleasingAtThreadEnd() {
    if (mutex == nullptr) return;
    *waited = WaitForSingleObject(mutex, 0);
    *released = ReleaseMutex(mutex);
  }
};

// A thread-local object made before the thread's first wait is destroyed after what the platform keeps for
// the thread's waits; its calls still work, and leave the handles usable.
TEST_F(MutexTest, AThreadLocalObjectTakesAndReleasesAMutexAsItsThreadEnds) {
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, "AtThreadEnd");
  ASSERT_NE(mutex, nullptr);
  DWORD waited = WAIT_FAILED;
  BOOL released = FALSE;
  std::thread([&] {
    static thread_local ReleasingAtThreadEnd atEnd;
    atEnd.mutex = mutex;
    atEnd.waited = &waited;
    atEnd.released = &released;
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
  }).join();
  EXPECT_EQ(waited, WAIT_OBJECT_0);
  EXPECT_TRUE(released);
  EXPECT_EQ(WaitOnAnotherThread(mutex, 0), WAIT_OBJECT_0);  // released by the ended thread
  EXPECT_TRUE(CloseHandle(mutex));
}
#endif

}  // namespace
