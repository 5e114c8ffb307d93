// KernelObjectTest: a fixture for the tests of mutexes, sections and their security. Each test has a fresh
// folder with HOME, TMPDIR and the root of the named kernel objects redirected into it (FileTest), so its
// names meet no other test's. Second processes are platform_object_holder (ObjectHolder.cpp), either as the
// test's user or as another one, driven line by line.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/platform/FileTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PosixMapping.h"

// The user the tests become where they may (nobody).
constexpr uid_t kObjectTestOtherUser = 65534;

// A running platform_object_holder, asked with Ask; one that hangs is killed and answers kTimedOut.
class ObjectHolder : public ChildProcess {
 public:
  ObjectHolder() : ChildProcess(ZZ_OBJECT_HOLDER, {}) {}
  explicit ObjectHolder(uid_t user) : ChildProcess(ZZ_OBJECT_HOLDER, {"--as-user", std::to_string(user)}) {}
};

class KernelObjectTest : public FileTest {
 protected:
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

  // The session of the test process.
  static DWORD CurrentSession() {
    LPWSTR buffer = nullptr;
    DWORD bytes = 0;
    EXPECT_TRUE(WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, WTSSessionId, &buffer,
                                            &bytes));
    const DWORD session = buffer != nullptr ? *reinterpret_cast<DWORD*>(buffer) : 0;
    WTSFreeMemory(buffer);
    return session;
  }
};
