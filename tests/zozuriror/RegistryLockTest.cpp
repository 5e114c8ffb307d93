// The registry's lock file: a lock that the application holds is waited for, but only up to the limit, after
// which the read or the save fails with 40092 naming the lock file and changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "core/errors/GException.h"
#include "core/files/GLockFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Watchdog.h"
#include "tests/zozuriror/RegistryTestSupport.h"
#include "zozuriror/registry/GZozurirorRegistryModule.h"

namespace {

constexpr uint32_t kShortWait = 300;

class RegistryLockTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    fWatchdog.emplace("the wait for the registry's lock file", std::chrono::seconds(60));
  }
  void TearDown() override {
    fWatchdog.reset();
    RegistryTest::TearDown();
  }

  // A second process that holds the registry's lock file in the mode until its input ends.
  static std::unique_ptr<ChildProcess> HoldLock(uint32_t mode) {
    const GPathName lockFile = GPrefSharedFileModule::GetLockPathName(GetZozurirorRegistryPath());
    auto holder = std::make_unique<ChildProcess>(
        ZZ_LOCK_FILE_HELPER,
        std::vector<std::string>{Utf8Of(lockFile.GetPathString()), std::to_string(mode), "hold"});
    EXPECT_EQ(holder->ReadLine(), "locked");
    return holder;
  }

  // The text of the exception that the operation throws, with its code; empty when none is thrown.
  template <typename Operation>
  static std::string FailureOf(Operation operation, int32_t& code) {
    try {
      operation();
    } catch (const GException& e) {
      code = e.GetErrorCode();
      return Utf8Of(GetExceptionText(e));
    }
    return "";
  }

  std::optional<Watchdog> fWatchdog;
};

TEST_F(RegistryLockTest, AHeldWriteLockEndsTheReadAfterTheLimitNamingTheLockFile) {
  Publish({{"Proofs", {{"IsPlugin", "true"}}}});
  const std::unique_ptr<ChildProcess> holder = HoldLock(kLockExclusive);
  int32_t code = 0;
  const std::string text =
      FailureOf([] { GZozurirorRegistryModule::Open(GetZozurirorRegistryPath(), kShortWait); }, code);
  EXPECT_EQ(code, 40092);
  EXPECT_NE(text.find("TalvaroPrinterProcessor.prefslock"), std::string::npos) << text;
}

TEST_F(RegistryLockTest, AHeldReadLockEndsTheSaveAfterTheLimitAndTheChangeStaysToBeSaved) {
  Publish({{"Proofs", {{"IsPlugin", "true"}}}});
  std::unique_ptr<GZozurirorRegistryModule> registry =
      GZozurirorRegistryModule::Open(GetZozurirorRegistryPath(), kShortWait);
  GZozurirorRecord record;
  ASSERT_TRUE(FindZozuriror(*registry, "Proofs", record));
  record.IsPlugin = false;
  {
    const std::unique_ptr<ChildProcess> holder = HoldLock(kLockShared);
    int32_t code = 0;
    FailureOf([&] { UpdateZozuriror(*registry, "Proofs", record); }, code);
    EXPECT_EQ(code, 40092);
    EXPECT_TRUE(registry->IsModified());
    EXPECT_EQ(EntriesOnFile()["Proofs"].at("IsPlugin"), "true");
  }
  registry->Save();
  EXPECT_EQ(EntriesOnFile()["Proofs"].at("IsPlugin"), "false");
}

TEST_F(RegistryLockTest, ALockGivenUpWithinTheLimitIsTaken) {
  Publish({{"Proofs", {{"IsPlugin", "true"}}}});
  std::unique_ptr<ChildProcess> holder = HoldLock(kLockExclusive);
  std::unique_ptr<GZozurirorRegistryModule> registry;
  std::thread open([&registry] { registry = GZozurirorRegistryModule::Open(GetZozurirorRegistryPath()); });
  holder->CloseInput();
  open.join();
  GZozurirorRecord record;
  EXPECT_TRUE(FindZozuriror(*registry, "Proofs", record));
}

}  // namespace
