// The Windows edition code of the system the tests run on, and on Linux of every system the platform can play
// (ZZ_WINDOWS_VERSION), the tests made of the version, and the code kept once known. The code is kept per
// process, so each system is asked of a new process.
#include "zozuriror/system/GWindowsEdition.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/ScopedLocaleEnvironment.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ParameterNames.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/ScopedEnvironmentVariable.h"

namespace {

// "<code> <server> <supported>" as a new process finds them.
std::string EditionOfNewProcess() {
  ChildProcess probe(ZZ_IDENTITY_PROBE, {"edition"});
  return probe.ReadLine();
}

// The system the tests run on: Windows 10 (the platform's default on Linux) or a later one, a workstation,
// supported.
TEST(WindowsEditionOfTheSystemTest, IsAKnownSupportedWorkstation) {
  const std::string edition = EditionOfNewProcess();
  EXPECT_TRUE(edition == "3017 0 1" || edition == "3019 0 1") << edition;
  EXPECT_FALSE(IsServerEdition());
}

#if ZZ_POSIX_MAPPING
struct EditionCase {
  const char* system;  // as ZZ_WINDOWS_VERSION chooses it
  const char* edition;
};

class WindowsEditionTest : public ::testing::TestWithParam<EditionCase> {};

TEST_P(WindowsEditionTest, NamesTheSystem) {
  const ScopedLocaleEnvironment english(LocaleSettings{{"LANG", "en_US.UTF-8"}});
  const ScopedEnvironmentVariable system("ZZ_WINDOWS_VERSION", GetParam().system);
  EXPECT_EQ(EditionOfNewProcess(), GetParam().edition);
}

// Windows 2000, XP and Server 2003 are not supported unless their code page is Japanese.
INSTANTIATE_TEST_SUITE_P(
    Systems, WindowsEditionTest,
    ::testing::Values(EditionCase{"5.0.2195", "3003 0 0"}, EditionCase{"5.0.2195 server", "3004 1 0"},
                      EditionCase{"5.1.2600", "3005 0 0"}, EditionCase{"5.1.2600 server", "3006 1 0"},
                      EditionCase{"5.2.3790", "3007 0 0"}, EditionCase{"5.2.3790 server", "3008 1 0"},
                      EditionCase{"6.0.6002", "3009 0 1"}, EditionCase{"6.0.6003 server", "3010 1 1"},
                      EditionCase{"6.1.7601", "3011 0 1"}, EditionCase{"6.1.7601 domaincontroller", "3012 1 1"},
                      EditionCase{"6.2.9200", "3013 0 1"}, EditionCase{"6.2.9200 server", "3014 1 1"},
                      EditionCase{"6.3.9600", "3015 0 1"}, EditionCase{"6.3.9600 server", "3016 1 1"},
                      EditionCase{"6.4.9841", "3017 0 1"}, EditionCase{"6.4.9841 server", "3018 1 1"},
                      EditionCase{"10.0.19045", "3017 0 1"}, EditionCase{"10.0.21999 server", "3018 1 1"},
                      EditionCase{"10.0.22000", "3019 0 1"}, EditionCase{"10.0.26100 server", "3020 1 1"},
                      // Seen as 6.2 by a program without a manifest for Windows 8.1 and later: the registry
                      // tells the version, and its build tells Windows 11 from Windows 10.
                      EditionCase{"10.0.19045 unmanifested", "3017 0 1"},
                      EditionCase{"10.0.22631 unmanifested", "3019 0 1"},
                      EditionCase{"10.0.22631 server unmanifested", "3020 1 1"},
                      EditionCase{"6.3.9600 unmanifested", "3013 0 1"},
                      // NT versions not in the table.
                      EditionCase{"5.3.1", "3000 0 1"}, EditionCase{"6.5.1", "3000 0 1"},
                      EditionCase{"4.0.1381", "3000 0 1"}, EditionCase{"10.1.1", "3000 0 1"},
                      EditionCase{"11.0.30000 server", "3000 1 1"},
                      // A version that cannot be read.
                      EditionCase{"not a version", "0 1 1"}),
    [](const ::testing::TestParamInfo<EditionCase>& info) { return ParameterName(info.param.system); });

TEST(WindowsEditionKeptTest, TheFirstCodeFoundIsKept) {
  {
    const ScopedEnvironmentVariable unreadable("ZZ_WINDOWS_VERSION", "not a version");
    ChildProcess probe(ZZ_IDENTITY_PROBE, {"edition-then", "5.2.3790 server"});
    EXPECT_EQ(probe.ReadLine(), "0 3008");  // 0 is not kept
  }
  const ScopedEnvironmentVariable windows11("ZZ_WINDOWS_VERSION", "10.0.22000");
  ChildProcess probe(ZZ_IDENTITY_PROBE, {"edition-then", "5.2.3790 server"});
  EXPECT_EQ(probe.ReadLine(), "3019 3019");
}

TEST(WindowsEditionSupportTest, OldSystemsAreSupportedWithTheJapaneseCodePage) {
  const ScopedLocaleEnvironment japanese(LocaleSettings{{"LANG", "ja_JP.UTF-8"}});
  const ScopedEnvironmentVariable windowsXP("ZZ_WINDOWS_VERSION", "5.1.2600");
  EXPECT_EQ(EditionOfNewProcess(), "3005 0 1");
}

TEST(WindowsVersionTest, TestsTheExactVersion) {
  const ScopedEnvironmentVariable windows7("ZZ_WINDOWS_VERSION", "6.1.7601 server");
  EXPECT_TRUE(IsWindowsVersion(6, 1));
  EXPECT_FALSE(IsWindowsVersion(6, 0));
  EXPECT_FALSE(IsWindowsVersion(10, 0));
  EXPECT_TRUE(IsServerEdition());
  const ScopedEnvironmentVariable noChoice("ZZ_WINDOWS_VERSION", std::nullopt);
  EXPECT_TRUE(IsWindowsVersion(10, 0));
  EXPECT_FALSE(IsServerEdition());
}
#endif

}  // namespace
