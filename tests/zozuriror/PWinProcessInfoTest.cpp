// The process information service against real instances of the Zozuriror application stand-in and of the
// suite's segment_probe: finding them by name over all processes and over the current user's, whether they
// run, the children of a process, and the service's place in the framework start-up.
#include "zozuriror/system/windows/PWinProcessInfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/StandInProcess.h"
#include "tests/support/StringTablesFixture.h"
#include "tests/support/TempFolderFixture.h"
#include "tests/support/TempHome.h"
#include "zozuriror/system/GProcessInfo.h"
#include "zozuriror/system/GSystemInfo.h"

#if ZZ_POSIX_MAPPING
#include <unistd.h>
#endif

namespace {

constexpr char kApplicationName[] = "DeduvuzAvavarozoRiz.exe";
#ifdef _WIN32
constexpr char kSuiteName[] = "zozuriror_tests.exe";
#else
constexpr char kSuiteName[] = "zozuriror_tests";
#endif

bool Contains(const GArray<uint32_t>& ids, uint32_t id) { return ids.Find(id) >= 0; }

// A running segment_probe, a program of the suite that waits for its input: a process that needs no Qt.
class RunningProbe : public ChildProcess {
 public:
  RunningProbe() : ChildProcess(ZZ_SEGMENT_PROBE, {}) { fReady = Ask("names") != kTimedOut; }
  bool IsReady() const { return fReady; }
  // The file name of its executable.
  static std::string Name() { return std::filesystem::path(ZZ_SEGMENT_PROBE).filename().string(); }

 private:
  bool fReady = false;
};

class ProcessInfoTest : public TempFolderTest {
 protected:
  GProcessInfo& Info() { return *GetProcessInfo(); }

  GArray<uint32_t> Find(const GString& name, bool currentUserOnly) {
    GArray<uint32_t> ids;
    Info().FindProcessesByName(name, ids, currentUserOnly);
    return ids;
  }

#if ZZ_POSIX_MAPPING
  // The user the tests run stand-ins as where they may (nobody).
  static constexpr uid_t kOtherUser = 65534;
  static bool MayBecomeAnotherUser() { return geteuid() == 0; }
#endif
};

TEST(ProcessInfoServiceTest, TheFrameworkStartInstallsTheServicesAndTheLastStopRemovesThem) {
  const TempHome home;
  ASSERT_EQ(GetProcessInfo(), nullptr);
  ASSERT_TRUE(GInitializeFramework());
  EXPECT_NE(GetProcessInfo(), nullptr);
  EXPECT_NE(GetSystemInfoService(), nullptr);
  // A nested start and stop leave them in place.
  ASSERT_TRUE(GInitializeFramework());
  GTerminateFramework();
  EXPECT_NE(GetProcessInfo(), nullptr);
  GTerminateFramework();
  EXPECT_EQ(GetProcessInfo(), nullptr);
  EXPECT_EQ(GetSystemInfoService(), nullptr);
}

TEST_F(ProcessInfoTest, KnowsTheCurrentProcessAndItsExecutable) {
  EXPECT_EQ(Info().GetCurrentProcessId(), GetCurrentProcessId());
  EXPECT_EQ(Utf8(Info().GetExecutablePath().GetName()), kSuiteName);
#if ZZ_POSIX_MAPPING
  char own[PATH_MAX];
  ASSERT_NE(realpath("/proc/self/exe", own), nullptr);
  EXPECT_EQ(Utf8(Info().GetExecutablePath().GetPathString()), std::string("Z:") + own);
#endif
}

TEST_F(ProcessInfoTest, EveryRunningInstanceIsFoundByItsExactName) {
  StandInProcess first(ZZ_ZOZURIROR_STANDIN);
  StandInProcess second(ZZ_ZOZURIROR_STANDIN);
  ASSERT_TRUE(first.IsReady() && second.IsReady());

  for (const bool currentUserOnly : {false, true}) {
    const GArray<uint32_t> ids = Find(kApplicationName, currentUserOnly);
    EXPECT_TRUE(Contains(ids, first.ProcessId())) << currentUserOnly;
    EXPECT_TRUE(Contains(ids, second.ProcessId())) << currentUserOnly;
    // Letter case matters: no process has the lower-case name.
    EXPECT_TRUE(Find("deduvuzavavarozoriz.exe", currentUserOnly).IsEmpty()) << currentUserOnly;
  }

  // Found ones are appended; the list of names is made anew.
  GArray<uint32_t> ids;
  ids.Append(0);
  Info().FindProcessesByName(kApplicationName, ids, false);
  EXPECT_EQ(ids[0], 0u);
  EXPECT_GE(ids.GetCount(), 3);
  GArray<GString> names;
  names.Append("stale");
  Info().ListProcessNames(names, false);
  EXPECT_LT(names.Find("stale"), 0);
  EXPECT_GE(names.Find(kApplicationName), 0);
  EXPECT_GE(names.Find(kSuiteName), 0);
}

TEST_F(ProcessInfoTest, AProcessIsFoundByNameWhileItRunsAndNoLongerOnceEnded) {
  RunningProbe probe;
  ASSERT_TRUE(probe.IsReady());
  const uint32_t id = probe.Id();
  const GString name(RunningProbe::Name().c_str());
  EXPECT_TRUE(Info().IsProcessRunning(id));
  for (const bool currentUserOnly : {false, true}) {
    EXPECT_TRUE(Contains(Find(name, currentUserOnly), id)) << currentUserOnly;
  }
  probe.Kill();
  EXPECT_FALSE(Info().IsProcessRunning(id));
  for (const bool currentUserOnly : {false, true}) {
    EXPECT_FALSE(Contains(Find(name, currentUserOnly), id)) << currentUserOnly;
  }
}

TEST_F(ProcessInfoTest, TheChildrenOfAProcessAreListed) {
  RunningProbe first;
  RunningProbe second;
  ASSERT_TRUE(first.IsReady() && second.IsReady());
  const GArray<uint32_t> children = Info().GetChildProcesses(GetCurrentProcessId());
  EXPECT_TRUE(Contains(children, first.Id()));
  EXPECT_TRUE(Contains(children, second.Id()));
  EXPECT_FALSE(Contains(children, GetCurrentProcessId()));
  EXPECT_TRUE(Info().GetChildProcesses(first.Id()).IsEmpty());
}

#if ZZ_POSIX_MAPPING
std::vector<pid_t> ParseIds(const std::string& line) {
  std::vector<pid_t> ids;
  std::istringstream words(line);
  for (pid_t id; words >> id;) ids.push_back(id);
  return ids;
}

bool Contains(const std::vector<pid_t>& ids, pid_t id) {
  for (const pid_t found : ids) {
    if (found == id) return true;
  }
  return false;
}

TEST_F(ProcessInfoTest, TheCurrentUserFormFindsOnlyTheUsersOwnInstances) {
  if (!MayBecomeAnotherUser()) GTEST_SKIP() << "only root may run a process as another user";
  StandInProcess own(ZZ_ZOZURIROR_STANDIN);
  StandInProcess others(ZZ_IDENTITY_PROBE, kOtherUser, ZZ_ZOZURIROR_STANDIN);
  ASSERT_TRUE(own.IsReady() && others.IsReady());

  const GArray<uint32_t> mine = Find(kApplicationName, true);
  EXPECT_TRUE(Contains(mine, own.ProcessId()));
  EXPECT_FALSE(Contains(mine, others.ProcessId()));
  // Over all processes, root may open the other user's too.
  const GArray<uint32_t> all = Find(kApplicationName, false);
  EXPECT_TRUE(Contains(all, own.ProcessId()));
  EXPECT_TRUE(Contains(all, others.ProcessId()));
  // The other user finds its own instance but may not open the test's.
  ChildProcess asOther(ZZ_IDENTITY_PROBE, {"--as-user", std::to_string(kOtherUser), "find", kApplicationName});
  const std::vector<pid_t> foundByOther = ParseIds(asOther.ReadLine());
  EXPECT_TRUE(Contains(foundByOther, others.ProcessId()));
  EXPECT_FALSE(Contains(foundByOther, own.ProcessId()));
}

// A finder whose reads of other processes' memory the system refuses (on Windows, a host below the
// application's integrity level, such as a stand-in run as administrator) still finds the application
// through the limited query right.
TEST_F(ProcessInfoTest, AnInstanceWhoseMemoryMayNotBeReadIsStillFound) {
  StandInProcess standIn(ZZ_ZOZURIROR_STANDIN);
  ASSERT_TRUE(standIn.IsReady());
  ChildProcess finder(ZZ_IDENTITY_PROBE, {"--deny-memory-reads", "find", kApplicationName});
  EXPECT_TRUE(Contains(ParseIds(finder.ReadLine()), standIn.ProcessId()));
}
#endif

}  // namespace
