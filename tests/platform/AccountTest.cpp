// Accounts, SIDs and sessions: the user's names, the SID of an account and of a process's user, the session
// every process of a user shares, and the enumerations of sessions and processes, against second processes
// of the same and of another user.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/platform/ProcessTestSupport.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/WineDifferences.h"

#if ZZ_POSIX_MAPPING
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

#if ZZ_POSIX_MAPPING
std::string UserNameOf(uid_t user) {
  const passwd* entry = getpwuid(user);
  return entry != nullptr ? entry->pw_name : "";
}
#endif

// The name of the user who runs the test, as the system keeps it: on POSIX the password entry of the
// effective user, on Windows the environment of the logon.
std::string UserName() {
#if ZZ_POSIX_MAPPING
  return UserNameOf(geteuid());
#else
  const char* name = std::getenv("USERNAME");
  return name != nullptr ? name : "";
#endif
}

// The machine's name: on POSIX the host name up to its first point in capitals, on Windows the environment's.
std::string MachineName() {
#if ZZ_POSIX_MAPPING
  char host[256] = {};
  gethostname(host, sizeof(host) - 1);
  std::string name(host);
  name = name.substr(0, name.find('.'));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
#else
  const char* name = std::getenv("COMPUTERNAME");
  return name != nullptr ? name : "";
#endif
}

std::string Hex(const std::vector<BYTE>& bytes) {
  std::string text;
  char digits[3];
  for (const BYTE byte : bytes) {
    std::snprintf(digits, sizeof(digits), "%02x", byte);
    text += digits;
  }
  return text;
}

std::vector<BYTE> SidBytes(PSID sid) {
  const BYTE* bytes = static_cast<const BYTE*>(sid);
  return std::vector<BYTE>(bytes, bytes + GetLengthSid(sid));
}

// The SID of an account by the two calls of LookupAccountNameW; empty when the first call does not ask for
// room or the second fails.
std::vector<BYTE> LookUpAccount(const std::u16string& account) {
  DWORD sidSize = 0;
  DWORD domainSize = 0;
  SID_NAME_USE use = SidTypeUnknown;
  if (LookupAccountNameW(nullptr, WinText(account.c_str()), nullptr, &sidSize, nullptr, &domainSize, &use) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return {};
  }
  std::vector<BYTE> sid(sidSize);
  std::u16string domain(domainSize, u'\0');
  if (!LookupAccountNameW(nullptr, WinText(account.c_str()), sid.data(), &sidSize, WinText(domain.data()),
                          &domainSize, &use)) {
    return {};
  }
  return sid;
}

std::vector<BYTE> TokenSid(HANDLE process) {
  HANDLE token = nullptr;
  alignas(TOKEN_USER) BYTE buffer[256];
  DWORD length = 0;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  const BOOL answered = GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &length);
  CloseHandle(token);
  return answered ? SidBytes(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid) : std::vector<BYTE>();
}

DWORD CurrentSession() {
  LPWSTR buffer = nullptr;
  DWORD bytes = 0;
  if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, WTSSessionId, &buffer, &bytes)) {
    return WTS_CURRENT_SESSION;
  }
  EXPECT_EQ(bytes, sizeof(DWORD));
  const DWORD session = *reinterpret_cast<DWORD*>(buffer);
  WTSFreeMemory(buffer);
  return session;
}

std::vector<DWORD> ListedSessions() {
  PWTS_SESSION_INFOA sessions = nullptr;
  DWORD count = 0;
  std::vector<DWORD> listed;
  if (!WTSEnumerateSessionsA(WTS_CURRENT_SERVER_HANDLE, 0, 1, &sessions, &count)) return listed;
  for (DWORD index = 0; index < count; ++index) {
    EXPECT_EQ(sessions[index].State, WTSActive);
    listed.push_back(sessions[index].SessionId);
  }
  WTSFreeMemory(sessions);
  return listed;
}

// One process of the session enumeration.
struct ListedProcess {
  DWORD session = 0;
  std::u16string name;
  std::vector<BYTE> sid;
};

bool FindListedProcess(DWORD id, ListedProcess& found) {
  PWTS_PROCESS_INFOW processes = nullptr;
  DWORD count = 0;
  if (!WTSEnumerateProcessesW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &processes, &count)) return false;
  bool listed = false;
  for (DWORD index = 0; index < count; ++index) {
    if (processes[index].ProcessId != id) continue;
    found = {processes[index].SessionId, FrameworkText(processes[index].pProcessName),
             SidBytes(processes[index].pUserSid)};
    listed = true;
  }
  WTSFreeMemory(processes);
  return listed;
}

using AccountTest = ProcessTest;

TEST_F(AccountTest, TheUserNamesFollowTheirSizeProtocols) {
  const std::u16string user = Wide(UserName());
  ASSERT_FALSE(user.empty());
  DWORD size = 0;
  EXPECT_FALSE(GetUserNameW(nullptr, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, user.size() + 1);
  std::u16string name(size, u'#');
  EXPECT_TRUE(GetUserNameW(WinText(name.data()), &size));
  EXPECT_EQ(size, user.size() + 1);  // with the terminator
  EXPECT_EQ(name.c_str(), user);

  const std::u16string samName = Wide(MachineName()) + u"\\" + user;
  ULONG extendedSize = 0;
  EXPECT_FALSE(GetUserNameExW(NameSamCompatible, nullptr, &extendedSize));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(extendedSize, samName.size() + 1);
  std::u16string extended(extendedSize, u'#');
  EXPECT_TRUE(GetUserNameExW(NameSamCompatible, WinText(extended.data()), &extendedSize));
  EXPECT_EQ(extendedSize, samName.size());  // without the terminator
  EXPECT_EQ(extended.c_str(), samName);
  // Local accounts have no principal name of a domain.
  EXPECT_FALSE(GetUserNameExW(NameUserPrincipal, WinText(extended.data()), &extendedSize));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NONE_MAPPED));
}

TEST_F(AccountTest, AnAccountsSidIsLookedUpInTwoCalls) {
  const std::u16string user = Wide(UserName());
  const std::u16string machine = Wide(MachineName());
  DWORD sidSize = 0;
  DWORD domainSize = 0;
  SID_NAME_USE use = SidTypeUnknown;
  EXPECT_FALSE(LookupAccountNameW(nullptr, WinText(user.c_str()), nullptr, &sidSize, nullptr, &domainSize, &use));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(domainSize, machine.size() + 1);
  std::vector<BYTE> sid(sidSize);
  std::u16string domain(domainSize, u'#');
  ASSERT_TRUE(LookupAccountNameW(nullptr, WinText(user.c_str()), sid.data(), &sidSize, WinText(domain.data()),
                                 &domainSize, &use));
  EXPECT_EQ(use, SidTypeUser);
  EXPECT_EQ(domain.c_str(), machine);
  EXPECT_EQ(domainSize, machine.size());
  EXPECT_TRUE(IsValidSid(sid.data()));
  EXPECT_EQ(GetLengthSid(sid.data()), sidSize);

  // The machine's name is optional and its letter case does not matter.
  EXPECT_EQ(Hex(LookUpAccount(machine + u"\\" + user)), Hex(sid));
  std::u16string lowerMachine = machine;
  for (char16_t& unit : lowerMachine) unit = static_cast<char16_t>(std::tolower(unit));
  EXPECT_EQ(Hex(LookUpAccount(lowerMachine + u"\\" + user)), Hex(sid));

  EXPECT_FALSE(
      LookupAccountNameW(nullptr, WTEXT("no-such-user-here"), nullptr, &sidSize, nullptr, &domainSize, &use));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NONE_MAPPED));
}

TEST_F(AccountTest, AnotherDomainsOrNoNameIsNoAccount) {
  ZZ_SKIP_UNDER_WINE("Wine finds the user under any domain's name and takes an empty name for the machine's");
  DWORD sidSize = 0;
  DWORD domainSize = 0;
  SID_NAME_USE use = SidTypeUnknown;
  for (const std::u16string& unknown : std::vector<std::u16string>{u"OTHERMACHINE\\" + Wide(UserName()), u""}) {
    EXPECT_FALSE(
        LookupAccountNameW(nullptr, WinText(unknown.c_str()), nullptr, &sidSize, nullptr, &domainSize, &use));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NONE_MAPPED)) << Narrow(unknown);
  }
}

#if ZZ_POSIX_MAPPING
// The layer's SIDs of users are S-1-22-1-<uid>: revision 1, two sub-authorities, authority 22, then 1 and
// the user id. It knows the accounts of this machine only.
TEST_F(AccountTest, AnAccountsSidIsBuiltFromItsUserId) {
  const DWORD uid = geteuid();
  const std::vector<BYTE> expected = {1, 2, 0, 0, 0, 0, 0, 22, 1, 0, 0, 0, BYTE(uid), BYTE(uid >> 8),
                                      BYTE(uid >> 16), BYTE(uid >> 24)};
  std::vector<BYTE> sid = LookUpAccount(Wide(UserName()));
  EXPECT_EQ(Hex(sid), Hex(expected));
  EXPECT_EQ(GetLengthSid(sid.data()), 16u);

  DWORD sidSize = 0;
  DWORD domainSize = 0;
  SID_NAME_USE use = SidTypeUnknown;
  EXPECT_FALSE(LookupAccountNameW(u"OTHER", Wide(UserName()).c_str(), nullptr, &sidSize, nullptr, &domainSize,
                                  &use));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
#endif

TEST_F(AccountTest, ProcessesOfOneUserHaveEqualSids) {
  std::vector<BYTE> own = TokenSid(GetCurrentProcess());
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(Hex(own), Hex(LookUpAccount(Wide(UserName()))));
  EXPECT_EQ(Probe({"sid"}), Hex(own));

  std::vector<BYTE> copy = own;
  EXPECT_TRUE(EqualSid(own.data(), copy.data()));
  copy.back() ^= 1;
  EXPECT_FALSE(EqualSid(own.data(), copy.data()));
  copy[0] = 2;  // a revision that is not valid
  EXPECT_FALSE(EqualSid(copy.data(), copy.data()));
}

#if ZZ_POSIX_MAPPING
TEST_F(AccountTest, OtherUsersProcessesHaveTheirSids) {
  std::vector<BYTE> own = TokenSid(GetCurrentProcess());
  if (!MayBecomeAnotherUser()) GTEST_SKIP() << "only root may run a process as another user";
  std::vector<BYTE> other = LookUpAccount(Wide(UserNameOf(kOtherUser)));
  EXPECT_EQ(Probe({"--as-user", std::to_string(kOtherUser), "sid"}), Hex(other));
  EXPECT_FALSE(EqualSid(own.data(), other.data()));
  // The token of another user's process tells that user.
  WaitingProbe probe(kOtherUser);
  ASSERT_TRUE(probe.IsReady());
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, probe.ProcessId());
  EXPECT_EQ(Hex(TokenSid(process)), Hex(other));
  CloseHandle(process);
}
#endif

TEST_F(AccountTest, TokensFollowTheirProtocol) {
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD length = 0;
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &length));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(length, sizeof(TOKEN_USER) + TokenSid(GetCurrentProcess()).size());
  BYTE buffer[64];
  EXPECT_TRUE(CloseHandle(token));
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &length));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

#if ZZ_POSIX_MAPPING
// The layer's tokens can only be queried, and only for their user.
TEST_F(AccountTest, TokensOfferOnlyTheQueryOfTheirUser) {
  HANDLE token = nullptr;
  EXPECT_FALSE(OpenProcessToken(GetCurrentProcess(), 0x0020 /* TOKEN_ADJUST_PRIVILEGES */, &token));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  DWORD length = 0;
  BYTE buffer[64];
  EXPECT_FALSE(GetTokenInformation(token, TokenGroups, buffer, sizeof(buffer), &length));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(CloseHandle(token));
}
#endif

TEST_F(AccountTest, EveryProcessOfAUserSeesOneSessionThatIsListed) {
  ZZ_SKIP_UNDER_WINE("Wine's WTSQuerySessionInformationW does not answer WTSSessionId and its "
                     "WTSEnumerateSessionsA lists no session");
  const DWORD session = CurrentSession();
  ASSERT_NE(session, WTS_CURRENT_SESSION);
  EXPECT_EQ(Probe({"session"}), std::to_string(session));
  EXPECT_EQ(ListedSessions(), std::vector<DWORD>{session});
  // The session may also be named by its number; other sessions and other classes are not answered.
  LPWSTR buffer = nullptr;
  DWORD bytes = 0;
  EXPECT_TRUE(WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, session, WTSSessionId, &buffer, &bytes));
  WTSFreeMemory(buffer);
  EXPECT_FALSE(WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, session + 1, WTSSessionId, &buffer, &bytes));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, session, WTSUserName, &buffer, &bytes));
  // The process enumeration tells the same session.
  ListedProcess self;
  ASSERT_TRUE(FindListedProcess(GetCurrentProcessId(), self));
  EXPECT_EQ(self.session, session);
}

#if ZZ_POSIX_MAPPING
TEST_F(AccountTest, AnotherUsersProcessesAreInAnotherSession) {
  if (!MayBecomeAnotherUser()) GTEST_SKIP() << "only root may run a process as another user";
  EXPECT_NE(Probe({"--as-user", std::to_string(kOtherUser), "session"}), std::to_string(CurrentSession()));
  WaitingProbe other(kOtherUser);
  ASSERT_TRUE(other.IsReady());
  ListedProcess othersChild;
  ASSERT_TRUE(FindListedProcess(other.ProcessId(), othersChild));
  EXPECT_EQ(Hex(othersChild.sid), Hex(LookUpAccount(Wide(UserNameOf(kOtherUser)))));
  EXPECT_NE(othersChild.session, CurrentSession());
}

// The session of the layer's processes comes from ZZ_SESSION_ID.
TEST_F(AccountTest, TheSessionNumberCanBeChosenForTheProcessesOfATest) {
  const ScopedEnvironmentVariable session("ZZ_SESSION_ID", "7");
  EXPECT_EQ(CurrentSession(), 7u);
  EXPECT_EQ(Probe({"session"}), "7");
  EXPECT_EQ(ListedSessions(), std::vector<DWORD>{7});
  ListedProcess self;
  ASSERT_TRUE(FindListedProcess(GetCurrentProcessId(), self));
  EXPECT_EQ(self.session, 7u);
  DWORD own = 0;
  ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &own));
  EXPECT_EQ(own, 7u);
}
#endif

// The session of one process, as the Zozuriror link reads its own where terminal services do not answer.
TEST_F(AccountTest, AProcessIsInTheSessionItIsListedWithAndAnIdOfNoProcessHasNone) {
  WaitingProbe probe;
  ASSERT_TRUE(probe.IsReady());
  ListedProcess self;
  ASSERT_TRUE(FindListedProcess(GetCurrentProcessId(), self));
  DWORD own = 0;
  ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &own));
  EXPECT_EQ(own, self.session);
  DWORD child = 0;
  ASSERT_TRUE(ProcessIdToSessionId(probe.ProcessId(), &child));
  EXPECT_EQ(child, own);
  constexpr DWORD kNoProcess = 0x7FFFFFF0;
  EXPECT_FALSE(ProcessIdToSessionId(kNoProcess, &own));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(AccountTest, TheProcessEnumerationGivesEveryProcessItsUserAndSession) {
  WaitingProbe probe;
  ASSERT_TRUE(probe.IsReady());
  ListedProcess self;
  ASSERT_TRUE(FindListedProcess(GetCurrentProcessId(), self));
  EXPECT_EQ(self.name, OwnFileName());
  EXPECT_EQ(Hex(self.sid), Hex(TokenSid(GetCurrentProcess())));
  ListedProcess child;
  ASSERT_TRUE(FindListedProcess(probe.ProcessId(), child));
  EXPECT_EQ(child.name, ProbeFileName());
  EXPECT_EQ(Hex(child.sid), Hex(self.sid));
  EXPECT_EQ(child.session, self.session);

  PWTS_PROCESS_INFOW processes = nullptr;
  DWORD count = 0;
  EXPECT_FALSE(WTSEnumerateProcessesW(WTS_CURRENT_SERVER_HANDLE, 1, 1, &processes, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(WTSEnumerateProcessesW(WTS_CURRENT_SERVER_HANDLE, 0, 2, &processes, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(AccountTest, TheProcessEnumerationNeedsAServer) {
  ZZ_SKIP_UNDER_WINE("Wine's WTSEnumerateProcessesW takes any handle for the current server");
  PWTS_PROCESS_INFOW processes = nullptr;
  DWORD count = 0;
  EXPECT_FALSE(WTSEnumerateProcessesW(reinterpret_cast<HANDLE>(4), 0, 1, &processes, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
