#include "core/files/GLockFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/errors/GException.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/OtherUser.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/TempFolderFixture.h"
#include "tests/support/WineDifferences.h"

namespace {

// A lock_file_helper process holding ("hold") or trying ("try") a lock; its first output line is its answer.
class LockHelper : public ChildProcess {
 public:
  LockHelper(const GPathName& lockFile, uint32_t mode, const char* action)
      : ChildProcess(ZZ_LOCK_FILE_HELPER, Arguments(lockFile, mode, action)) {}
  // The same in a process of another user.
  LockHelper(const GPathName& lockFile, uint32_t mode, const char* action, uid_t user)
      : ChildProcess(ZZ_LOCK_FILE_HELPER, AsUser(user, Arguments(lockFile, mode, action))) {}

 private:
  static std::vector<std::string> Arguments(const GPathName& lockFile, uint32_t mode, const char* action) {
    return {lockFile.GetPathString().GetUTF8().GetCString(), std::to_string(mode), action};
  }
};

std::string TryInOtherProcess(const GPathName& lockFile, uint32_t mode) {
  return LockHelper(lockFile, mode, "try").ReadLine();
}

class GLockFileTest : public TempFolderTest {
 protected:
  GPathName LockPath() const { return Path("locks/registry.prefslock"); }
};

TEST_F(GLockFileTest, OneObjectHoldsOneModeAtATime) {
  PWinLockFileImp lock(LockPath());
  EXPECT_FALSE(lock.Unlock());
  EXPECT_FALSE(lock.Lock(kLockNone));
  EXPECT_FALSE(lock.Lock(3));
  EXPECT_TRUE(lock.IsLocked(kLockNone));

  EXPECT_TRUE(lock.Lock(kLockShared));
  EXPECT_TRUE(
      std::filesystem::is_regular_file(Posix("locks/registry.prefslock")));  // created with its folder
  EXPECT_TRUE(lock.Lock(kLockShared));
  EXPECT_FALSE(lock.Lock(kLockExclusive));
  EXPECT_TRUE(lock.IsLocked(kLockShared));
  EXPECT_FALSE(lock.IsLocked(kLockExclusive));
  EXPECT_TRUE(lock.Unlock());
  EXPECT_FALSE(lock.Unlock());

  EXPECT_TRUE(lock.Lock(kLockExclusive));
  EXPECT_TRUE(lock.IsLocked(kLockExclusive));
  EXPECT_TRUE(lock.Unlock());
  EXPECT_EQ(lock.GetPathName(), LockPath());
  EXPECT_TRUE(std::filesystem::exists(Posix("locks/registry.prefslock")));  // the file stays
}

TEST_F(GLockFileTest, HandlesInOneProcessShareAsLocksDo) {
  const std::unique_ptr<GLockFileImp> first = GLockFileImp::Create(LockPath());
  const std::unique_ptr<GLockFileImp> second = GLockFileImp::Create(LockPath());
  EXPECT_TRUE(first->Lock(kLockShared));
  EXPECT_TRUE(second->Lock(kLockShared));
  second->Unlock();
  EXPECT_FALSE(second->Lock(kLockExclusive));
  first->Unlock();
  EXPECT_TRUE(second->Lock(kLockExclusive));
  EXPECT_FALSE(first->Lock(kLockShared));
}

TEST_F(GLockFileTest, LocksHoldBetweenProcessesUntilTheHolderDies) {
  LockHelper holder(LockPath(), kLockShared, "hold");
  ASSERT_EQ(holder.ReadLine(), "locked");
  EXPECT_EQ(TryInOtherProcess(LockPath(), kLockShared), "locked");
  EXPECT_EQ(TryInOtherProcess(LockPath(), kLockExclusive), "refused");

  PWinLockFileImp own(LockPath());
  EXPECT_FALSE(own.Lock(kLockExclusive));
  EXPECT_TRUE(own.Lock(kLockShared));
  own.Unlock();

  holder.Kill();
  EXPECT_TRUE(own.Lock(kLockExclusive));
  EXPECT_EQ(TryInOtherProcess(LockPath(), kLockShared), "refused");
  EXPECT_EQ(TryInOtherProcess(LockPath(), kLockExclusive), "refused");
  own.Unlock();
  EXPECT_EQ(TryInOtherProcess(LockPath(), kLockExclusive), "locked");
}

TEST_F(GLockFileTest, AnExclusiveHolderInAnotherProcessRefusesEveryone) {
  LockHelper holder(LockPath(), kLockExclusive, "hold");
  ASSERT_EQ(holder.ReadLine(), "locked");
  PWinLockFileImp own(LockPath());
  EXPECT_FALSE(own.Lock(kLockShared));
  EXPECT_FALSE(own.Lock(kLockExclusive));
}

// A lock file that no waiting would make lockable throws kErrorCouldNotLock, naming the lock file once, with
// the system's reason; a lock attempt never takes it for a lock held by another.
TEST_F(GLockFileTest, ALockFileThatCannotBeLockedIsAnErrorWithItsReason) {
  ZZ_SKIP_UNDER_WINE("Wine's system message texts are its own");
  std::filesystem::create_directories(Posix("locks/folder.lock"));
#if ZZ_POSIX_MAPPING
  std::filesystem::create_symlink(Posix("locks/missing"), Posix("locks/dangling.lock"));
  std::filesystem::create_symlink(Posix("missing/target"), Posix("locks/dangling-folder.lock"));
#endif
  WriteFile("locks/read-only.lock", "");
  std::filesystem::permissions(Posix("locks/read-only.lock"), std::filesystem::perms::owner_read);
  const struct {
    GPathName lockFile;
    uint32_t mode;
    const char* reason;
  } cases[] = {
      {Path("locks/folder.lock"), kLockShared, "Access is denied."},
      {Path("locks/folder.lock"), kLockExclusive, "Access is denied."},
#if ZZ_POSIX_MAPPING
      {Path("locks/dangling.lock"), kLockShared, "The system cannot find the file specified."},
      {Path("locks/dangling-folder.lock"), kLockExclusive, "The system cannot find the file specified."},
#endif
      {Path("locks/read-only.lock"), kLockExclusive, "Access is denied."},
  };
  for (const auto& c : cases) {
    const std::string path = Utf8Of(c.lockFile.GetPathString());
    SCOPED_TRACE(path + " in mode " + std::to_string(c.mode));
    PWinLockFileImp lock(c.lockFile);
    try {
      lock.Lock(c.mode);
      ADD_FAILURE() << "locked or refused without an error";
    } catch (const GException& e) {
      EXPECT_EQ(e.GetErrorCode(), kErrorCouldNotLock);
      EXPECT_EQ(Utf8Of(e.GetFullDescription().Resolve()),
                path + ": Internal error. Could not lock. " + c.reason);
    }
    EXPECT_TRUE(lock.IsLocked(kLockNone));
  }
  // Reading needs no write access.
  PWinLockFileImp readOnly(Path("locks/read-only.lock"));
  EXPECT_TRUE(readOnly.Lock(kLockShared));
  // A lock file on a drive that does not exist cannot be made either.
  EXPECT_EQ(ErrorCodeOf([] { PWinLockFileImp(GPathName("Q:/locks/x.lock")).Lock(kLockShared); }),
            kErrorInvalidPath);
}

#if ZZ_POSIX_MAPPING
// A lock file that another user owns and does not let this one write is no lock held by another: the lock
// attempt of a process of another user fails with kErrorCouldNotLock instead of being refused (and retried
// for ever).
TEST_F(GLockFileTest, ALockFileOfAnotherUserIsAnErrorNotContention) {
  // The other user must reach the lock file.
  std::filesystem::create_directories(Posix("locks"));
  OpenToOthers();
  OpenToOthers("locks");
  constexpr mode_t kNoFile = 0;
  const std::string couldNotLock = ErrorAnswer(kErrorCouldNotLock);
  const struct {
    mode_t permissions;
    uint32_t mode;
    std::string answer;
  } cases[] = {
      {0644, kLockShared, "locked"},  // the other user can read the file: the test reaches it
      {0644, kLockExclusive, couldNotLock},
      {0600, kLockShared, couldNotLock},
      {0600, kLockExclusive, couldNotLock},
      {kNoFile, kLockShared, couldNotLock},  // nor can it create one in the folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.permissions << " in mode " << c.mode);
    std::filesystem::remove(Posix("locks/registry.prefslock"));
    if (c.permissions != kNoFile) {
      WriteFile("locks/registry.prefslock", "");
      ASSERT_EQ(chmod(Posix("locks/registry.prefslock").c_str(), c.permissions), 0);
    }
    LockHelper other(LockPath(), c.mode, "try", kOtherUser);
    const std::string answer = other.ReadLine(ChildProcess::kWatchdogLimit);
    if (answer == kCannotSwitchUser) GTEST_SKIP() << "no right to act as another user";
    EXPECT_EQ(answer, c.answer);
  }
}
#endif

}  // namespace
