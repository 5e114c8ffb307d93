// KernelObjectTest: a fixture for the tests of mutexes, sections and their security. Each test has a fresh
// folder with HOME, TMPDIR and the root of the named kernel objects redirected into it (FileTest), so on
// Linux its names meet no other test's; on Windows there is one namespace, and the suites' tests run one at a
// time (tests/platform/CMakeLists.txt). Second processes are platform_object_holder (ObjectHolder.cpp),
// driven line by line, on Linux also as another user.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/platform/FileTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PosixMapping.h"

#if ZZ_POSIX_MAPPING
#include <unistd.h>

// The user the tests become where they may (nobody).
constexpr uid_t kObjectTestOtherUser = 65534;
#endif

// A running platform_object_holder, asked with Ask; one that hangs is killed and answers kTimedOut.
class ObjectHolder : public ChildProcess {
 public:
  ObjectHolder() : ChildProcess(ZZ_OBJECT_HOLDER, {}) {}
#if ZZ_POSIX_MAPPING
  explicit ObjectHolder(uid_t user) : ChildProcess(ZZ_OBJECT_HOLDER, {"--as-user", std::to_string(user)}) {}
#endif
};

class KernelObjectTest : public FileTest {
 protected:
#if ZZ_POSIX_MAPPING
  // Only root may become another user; the tests of other users skip elsewhere.
  static bool MayBecomeAnotherUser() { return geteuid() == 0; }

  // Lets other users reach the objects of the test folder.
  void OpenToOtherUsers() const { std::filesystem::permissions(PosixPath(), std::filesystem::perms(0755)); }

  // The files of a namespace's folder ("Global", "Session-<N>").
  std::vector<std::string> ObjectFiles(const std::string& space) const {
    std::vector<std::string> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(PosixPath("objects/" + space), ignored)) {
      files.push_back(entry.path().filename().string());
    }
    return files;
  }
#endif

  // The session of the test process. (Wine 8 answers no WTSSessionId, which Windows documents; the
  // process's own session is what it gives.)
  static DWORD CurrentSession() {
#ifdef _WIN32
    DWORD session = 0;
    EXPECT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &session));
    return session;
#else
    LPWSTR buffer = nullptr;
    DWORD bytes = 0;
    EXPECT_TRUE(WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, WTSSessionId, &buffer,
                                            &bytes));
    const DWORD session = buffer != nullptr ? *reinterpret_cast<DWORD*>(buffer) : 0;
    WTSFreeMemory(buffer);
    return session;
#endif
  }
};
