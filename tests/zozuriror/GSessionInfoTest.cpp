// The sessions as the Zozuriror link names its objects in them: the current session, the sessions to look
// in and the prefixes, in this process and (on Linux, where the platform plays the system that
// ZZ_WINDOWS_VERSION chooses) in new processes of older editions, since the edition is kept per process.
#include "zozuriror/ipc/windows/PWinSessionInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/PosixMapping.h"

#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/zozuriror/SegmentTestSupport.h"
#include "zozuriror/ipc/GIPCNamespaces.h"

namespace {

using SessionInfoTest = SegmentTest;

TEST_F(SessionInfoTest, TheSessionsBeginWithTheGlobalNamespaceAndHoldTheCurrentOne) {
  PWinSessionInfo info;
  const int32_t current = info.GetSessionId();
  ASSERT_GE(current, 0);
  GArray<int32_t> ids;
  ids.Append(99);
  info.GetSessionIds(ids);
  ASSERT_GE(ids.GetCount(), 2);
  EXPECT_EQ(ids[0], kGlobalSessionId);
  EXPECT_GT(ids.Find(current), 0);
  GString prefix;
  info.GetObjectNamePrefix(prefix, current);
  EXPECT_EQ(Utf8Of(prefix), "Session\\" + std::to_string(current) + "\\");
  info.GetObjectNamePrefix(prefix, kGlobalSessionId);
  EXPECT_EQ(Utf8Of(prefix), "Global\\");
  EXPECT_EQ(&GetSessionInfo(), &GetSessionInfo());
}

#if ZZ_POSIX_MAPPING
// What a new process tells of the namespaces on a system: "<mutex prefix>|<session>|<prefix of session
// -1>|<prefix of session 1>".
std::string NamesOn(const char* system) {
  const ScopedEnvironmentVariable version("ZZ_WINDOWS_VERSION", std::string(system));
  SegmentProbe probe;
  return probe.Ask("names");
}

TEST_F(SessionInfoTest, TheCurrentSessionIsThePlatformsAndTheOnlyOneListed) {
  const ScopedEnvironmentVariable session("ZZ_SESSION_ID", std::string("7"));
  PWinSessionInfo info;
  EXPECT_EQ(info.GetSessionId(), 7);
  GArray<int32_t> ids;
  ids.Append(99);
  info.GetSessionIds(ids);
  ASSERT_EQ(ids.GetCount(), 2);
  EXPECT_EQ(ids[0], kGlobalSessionId);
  EXPECT_EQ(ids[1], 7);
}

TEST_F(SessionInfoTest, OlderEditionsNameTheirObjectsWithoutSessions) {
  const ScopedEnvironmentVariable session("ZZ_SESSION_ID", std::string("3"));
  EXPECT_EQ(NamesOn("10.0.19045"), "Global\\|3|Global\\|Session\\1\\");
  EXPECT_EQ(NamesOn("5.2.3790 server"), "|3|Global\\|Session\\1\\");
  EXPECT_EQ(NamesOn("5.1.2600"), "|-1||");
}
#endif

}  // namespace
