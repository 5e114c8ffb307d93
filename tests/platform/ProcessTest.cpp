// Processes: the snapshot, process handles and what they tell, and the run-time entry points of "kernel32",
// against real second processes.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "platform/WinAPI.h"
#include "tests/platform/ProcessTestSupport.h"

namespace {

std::string RealPath(const char* path) {
  char resolved[PATH_MAX];
  return realpath(path, resolved) != nullptr ? resolved : "";
}

std::u16string StandInPath() { return WindowsPathOf(RealPath(ZZ_STANDIN)); }

std::u16string ImageName(HANDLE process) {
  char16_t buffer[MAX_PATH];
  DWORD size = MAX_PATH;
  return QueryFullProcessImageNameW(process, 0, buffer, &size) ? std::u16string(buffer, size) : u"";
}

std::u16string ModuleFileName(HANDLE process) {
  char16_t buffer[MAX_PATH];
  return std::u16string(buffer, K32GetModuleFileNameExW(process, nullptr, buffer, MAX_PATH));
}

TEST_F(ProcessTest, TheSnapshotListsProcessesWithTheirExecutablesAndParents) {
  StandInProcess standIn = StartStandIn();
  ASSERT_TRUE(standIn.IsReady());
  const std::vector<PROCESSENTRY32W> entries = Snapshot();

  const PROCESSENTRY32W* self = FindEntry(entries, getpid());
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->th32ParentProcessID, static_cast<DWORD>(getppid()));
  EXPECT_EQ(std::u16string(self->szExeFile), u"platform_tests");
  EXPECT_GE(self->cntThreads, 1u);

  // The kernel's command name would be cut to 15 characters ("DeduvuzAvavaroz").
  const PROCESSENTRY32W* child = FindEntry(entries, standIn.ProcessId());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(std::u16string(child->szExeFile), u"DeduvuzAvavarozoRiz.exe");
  EXPECT_EQ(child->th32ParentProcessID, static_cast<DWORD>(getpid()));
}

TEST_F(ProcessTest, TheSnapshotWalkFollowsWindowsProtocol) {
  EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | 0x8 /* modules */, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry) - 1;
  EXPECT_FALSE(Process32FirstW(snapshot, &entry));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_LENGTH));

  entry.dwSize = sizeof(entry);
  ASSERT_TRUE(Process32FirstW(snapshot, &entry));
  const DWORD first = entry.th32ProcessID;
  while (Process32NextW(snapshot, &entry)) {
  }
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_FALSE(Process32NextW(snapshot, &entry));
  // First starts the walk again.
  ASSERT_TRUE(Process32FirstW(snapshot, &entry));
  EXPECT_EQ(entry.th32ProcessID, first);
  EXPECT_TRUE(CloseHandle(snapshot));
  EXPECT_FALSE(Process32FirstW(snapshot, &entry));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ProcessTest, AProcessHandleTellsTheExecutableAsItsRightsAllow) {
  StandInProcess standIn = StartStandIn();
  ASSERT_TRUE(standIn.IsReady());
  const DWORD id = static_cast<DWORD>(standIn.ProcessId());

  const HANDLE full = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(ModuleFileName(full), StandInPath());
  EXPECT_EQ(ImageName(full), StandInPath());
  // A buffer too small gets the path cut to fit, as GetModuleFileNameW does.
  char16_t small[8];
  EXPECT_EQ(K32GetModuleFileNameExW(full, nullptr, small, 8), 8u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(small), StandInPath().substr(0, 7));
  // Another process's libraries are not known.
  EXPECT_EQ(K32GetModuleFileNameExW(full, reinterpret_cast<HMODULE>(0x10000), small, 8), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(CloseHandle(full));

  const HANDLE limited = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  ASSERT_NE(limited, nullptr);
  EXPECT_EQ(ImageName(limited), StandInPath());
  EXPECT_EQ(ModuleFileName(limited), u"");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  DWORD size = static_cast<DWORD>(StandInPath().size());  // no room for the terminator
  std::u16string buffer(size, u'#');
  EXPECT_FALSE(QueryFullProcessImageNameW(limited, 0, buffer.data(), &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_FALSE(QueryFullProcessImageNameW(limited, PROCESS_NAME_NATIVE, buffer.data(), &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  BOOL wow64 = TRUE;
  EXPECT_TRUE(IsWow64Process(limited, &wow64));
  EXPECT_FALSE(wow64);
  EXPECT_TRUE(CloseHandle(limited));
}

TEST_F(ProcessTest, TheCurrentProcessPseudoHandleHasEveryRight) {
  char16_t own[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
  EXPECT_EQ(ModuleFileName(GetCurrentProcess()), std::u16string(own, length));
  EXPECT_EQ(ImageName(GetCurrentProcess()), std::u16string(own, length));
  BOOL wow64 = TRUE;
  EXPECT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
  EXPECT_FALSE(wow64);
}

TEST_F(ProcessTest, AnEndedProcessIsNotListedAndItsHandleTellsNoMore) {
  StandInProcess standIn = StartStandIn();
  ASSERT_TRUE(standIn.IsReady());
  const DWORD id = static_cast<DWORD>(standIn.ProcessId());
  const HANDLE held = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
  ASSERT_NE(held, nullptr);
  standIn.Kill();

  EXPECT_EQ(FindEntry(Snapshot(), static_cast<pid_t>(id)), nullptr);
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ImageName(held), u"");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_GEN_FAILURE));
  EXPECT_EQ(ModuleFileName(held), u"");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PARTIAL_COPY));
  EXPECT_TRUE(CloseHandle(held));
}

TEST_F(ProcessTest, OpenProcessRefusesWhatIsNoProcessAndRightsItDoesNotGrant) {
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Process ids stay below the kernel's limit.
  std::ifstream limit("/proc/sys/kernel/pid_max");
  DWORD beyondLast = 0;
  limit >> beyondLast;
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, beyondLast), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A thread's id names no process.
  std::promise<pid_t> threadId;
  std::promise<void> done;
  std::thread thread([&] {
    threadId.set_value(static_cast<pid_t>(syscall(SYS_gettid)));
    done.get_future().wait();
  });
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, threadId.get_future().get()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  done.set_value();
  thread.join();
  // PROCESS_TERMINATE.
  EXPECT_EQ(OpenProcess(0x0001, FALSE, getpid()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(ProcessTest, AnotherUsersProcessMayNotBeInspected) {
  if (!MayBecomeAnotherUser()) GTEST_SKIP() << "only root may run a process as another user";
  StandInProcess other = StartStandInAs(kOtherUser);
  ASSERT_TRUE(other.IsReady());
  const std::string asOther = std::to_string(kOtherUser);
  // The other user may inspect its own process but not the test's.
  EXPECT_EQ(Probe({"--as-user", asOther, "open", std::to_string(other.ProcessId()), "0x410"}), "ok");
  EXPECT_EQ(Probe({"--as-user", asOther, "open", std::to_string(getpid()), "0x1000"}), "error 5");
  // Root may inspect everyone's, and the snapshot lists it with its executable.
  const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, other.ProcessId());
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(ModuleFileName(process), StandInPath());
  CloseHandle(process);
}

// A process whose memory the kernel does not let the caller read (on Windows one of higher integrity) may
// still be queried.
TEST_F(ProcessTest, RefusedMemoryReadsDenyOnlyTheReadRight) {
  StandInProcess standIn = StartStandIn();
  ASSERT_TRUE(standIn.IsReady());
  const std::string id = std::to_string(standIn.ProcessId());
  EXPECT_EQ(Probe({"open", id, "0x410"}), "ok");
  EXPECT_EQ(Probe({"--deny-memory-reads", "open", id, "0x410"}), "error 5");
  EXPECT_EQ(Probe({"--deny-memory-reads", "open", id, "0x1000"}), "ok");
}

TEST(Kernel32Test, OffersTheEntryPointsLookedUpAtRunTime) {
  const HMODULE kernel32 = GetModuleHandleW(u"kernel32");
  ASSERT_NE(kernel32, nullptr);
  EXPECT_EQ(GetModuleHandleW(u"KERNEL32.DLL"), kernel32);
  HMODULE main = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr, &main));
  EXPECT_EQ(GetModuleHandleW(nullptr), main);
  EXPECT_EQ(GetModuleHandleW(u"user32"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  using IsWow64ProcessFunction = BOOL (*)(HANDLE, PBOOL);
  const FARPROC found = GetProcAddress(kernel32, "IsWow64Process");
  ASSERT_NE(found, nullptr);
  const auto isWow64Process = reinterpret_cast<IsWow64ProcessFunction>(reinterpret_cast<void (*)()>(found));
  BOOL wow64 = TRUE;
  EXPECT_TRUE(isWow64Process(GetCurrentProcess(), &wow64));
  EXPECT_FALSE(wow64);
  EXPECT_NE(GetProcAddress(kernel32, "GetNativeSystemInfo"), nullptr);

  // Names are exact; other modules offer none.
  EXPECT_EQ(GetProcAddress(kernel32, "iswow64process"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(main, "IsWow64Process"), nullptr);
  EXPECT_EQ(GetProcAddress(kernel32, reinterpret_cast<LPCSTR>(1)), nullptr);
}

}  // namespace
