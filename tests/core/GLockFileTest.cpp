#include "core/files/GLockFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempFolderFixture.h"
#include "core/errors/GException.h"
#include "tests/support/ChildProcess.h"

namespace {

// A lock_file_helper process holding ("hold") or trying ("try") a lock; its first output line is its answer.
class LockHelper : public ChildProcess {
 public:
  LockHelper(const GPathName& lockFile, uint32_t mode, const char* action)
      : ChildProcess(ZZ_LOCK_FILE_HELPER,
                     {lockFile.GetPathString().GetUTF8().GetCString(), std::to_string(mode), action}) {}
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

TEST_F(GLockFileTest, ALockFileThatCannotBeMadeIsNoLock) {
  // Another drive does not exist: the creation fails, which ends the attempt.
  PWinLockFileImp missingDrive(GPathName("Q:/locks/x.lock"));
  EXPECT_FALSE(missingDrive.Lock(kLockShared));
  EXPECT_FALSE(missingDrive.IsLocked(kLockShared));
  // A folder in place of the lock file cannot be opened as one.
  std::filesystem::create_directories(Posix("locks/folder.lock"));
  PWinLockFileImp folder(Path("locks/folder.lock"));
  EXPECT_EQ(
      [&] {
        try {
          return folder.Lock(kLockExclusive) ? 1 : 0;
        } catch (const GException& e) {
          return e.GetErrorCode();
        }
      }(),
      0);
}

}  // namespace
