// ProcessTest: a fixture for the tests of processes, sessions and accounts. Each test has a fresh folder with
// HOME, XDG_CONFIG_HOME and TMPDIR redirected (FileTest). Second processes are instances of the probe
// platform_process_probe (ProcessProbe.cpp), built for both builds: either asked one command or left waiting
// to be looked at, and on POSIX also as another user.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/platform/FileTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PosixMapping.h"

#if ZZ_POSIX_MAPPING
#include <unistd.h>

#include <climits>
#include <cstdlib>

// The user the tests become where they may (nobody).
constexpr uid_t kOtherUser = 65534;
#endif

// A running probe ("wait"), which runs until the object goes (or it is killed).
class WaitingProbe : public ChildProcess {
 public:
  WaitingProbe() : WaitingProbe({"wait"}) {}
#if ZZ_POSIX_MAPPING
  // A process that changed its user may not be looked at even by that user, until it runs an executable
  // anew: so the probe runs itself again.
  explicit WaitingProbe(uid_t user)
      : WaitingProbe({"--as-user", std::to_string(user), "exec", ZZ_PROCESS_PROBE, "wait"}) {}
#endif

  // Whether it runs and has said so.
  bool IsReady() const { return fReady; }
  // Its process id, also after it has ended.
  DWORD ProcessId() const { return fProcessId; }

 private:
  explicit WaitingProbe(std::vector<std::string> arguments) : ChildProcess(ZZ_PROCESS_PROBE, std::move(arguments)) {
    fProcessId = static_cast<DWORD>(Id());
    fReady = IsRunning() && ReadLine(kWatchdogLimit) == "ready";
  }

  DWORD fProcessId = 0;
  bool fReady = false;
};

class ProcessTest : public FileTest {
 protected:
#if ZZ_POSIX_MAPPING
  // Only root may become another user; tests of other users' processes are skipped elsewhere.
  static bool MayBecomeAnotherUser() { return geteuid() == 0; }
#endif

  // The probe's executable in Windows notation, and its file name as the snapshot names processes.
  static std::u16string ProbePath() {
#if ZZ_POSIX_MAPPING
    char resolved[PATH_MAX];
    return WindowsPathOf(realpath(ZZ_PROCESS_PROBE, resolved) != nullptr ? resolved : "");
#else
    return WindowsPathOf(ZZ_PROCESS_PROBE);
#endif
  }
  static std::u16string ProbeFileName() {
    const std::u16string path = ProbePath();
    return path.substr(path.rfind(u'\\') + 1);
  }
  // The file name of the test program itself.
  static std::u16string OwnFileName() {
    char16_t own[MAX_PATH];
    const std::u16string path(own, GetModuleFileNameW(nullptr, WinText(own), MAX_PATH));
    return path.substr(path.rfind(u'\\') + 1);
  }

  // The answer of the probe to a command line.
  static std::string Probe(const std::vector<std::string>& arguments) {
    ChildProcess probe(ZZ_PROCESS_PROBE, arguments);
    return probe.ReadLine();
  }

  // Every entry of a new process snapshot.
  static std::vector<PROCESSENTRY32W> Snapshot() {
    std::vector<PROCESSENTRY32W> entries;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
      entries.push_back(entry);
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    CloseHandle(snapshot);
    return entries;
  }

  static const PROCESSENTRY32W* FindEntry(const std::vector<PROCESSENTRY32W>& entries, DWORD id) {
    for (const PROCESSENTRY32W& entry : entries) {
      if (entry.th32ProcessID == id) return &entry;
    }
    return nullptr;
  }
};
