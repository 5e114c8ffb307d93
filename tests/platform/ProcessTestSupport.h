// ProcessTest: a fixture for the tests of processes, sessions and accounts. Each test has a fresh folder with
// HOME, XDG_CONFIG_HOME and TMPDIR redirected (FileTest), since the stand-ins it starts run on the framework.
// Second processes: instances of the Zozuriror application stand-in (DeduvuzAvavarozoRiz.exe) and the probe
// platform_process_probe (ProcessProbe.cpp), either as the test's user or as another one.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/platform/FileTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/StandInProcess.h"

// The user the tests become where they may (nobody).
constexpr uid_t kOtherUser = 65534;

class ProcessTest : public FileTest {
 protected:
  // Only root may become another user; tests of other users' processes are skipped elsewhere.
  static bool MayBecomeAnotherUser() { return geteuid() == 0; }

  static StandInProcess StartStandIn() { return StandInProcess(ZZ_STANDIN); }
  static StandInProcess StartStandInAs(uid_t user) { return StandInProcess(ZZ_PROCESS_PROBE, user, ZZ_STANDIN); }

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

  static const PROCESSENTRY32W* FindEntry(const std::vector<PROCESSENTRY32W>& entries, pid_t id) {
    for (const PROCESSENTRY32W& entry : entries) {
      if (entry.th32ProcessID == static_cast<DWORD>(id)) return &entry;
    }
    return nullptr;
  }
};
