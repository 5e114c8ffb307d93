// Processes: the snapshot, process handles and what they tell, and the run-time entry points of "kernel32",
// against real second processes.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "platform/WinAPI.h"
#include "tests/platform/ProcessTestSupport.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/WineDifferences.h"

namespace {

std::u16string ImageName(HANDLE process) {
  char16_t buffer[MAX_PATH];
  DWORD size = MAX_PATH;
  return QueryFullProcessImageNameW(process, 0, WinText(buffer), &size) ? std::u16string(buffer, size) : u"";
}

std::u16string ModuleFileName(HANDLE process) {
  char16_t buffer[MAX_PATH];
  return std::u16string(buffer, K32GetModuleFileNameExW(process, nullptr, WinText(buffer), MAX_PATH));
}

TEST_F(ProcessTest, TheSnapshotListsProcessesWithTheirExecutablesAndParents) {
  WaitingProbe probe;
  ASSERT_TRUE(probe.IsReady());
  const std::vector<PROCESSENTRY32W> entries = Snapshot();

  const PROCESSENTRY32W* self = FindEntry(entries, GetCurrentProcessId());
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(std::u16string(FrameworkText(self->szExeFile)), OwnFileName());
  EXPECT_GE(self->cntThreads, 1u);

  // On POSIX the kernel's command name would be cut to 15 characters ("platform_proces").
  const PROCESSENTRY32W* child = FindEntry(entries, probe.ProcessId());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(std::u16string(FrameworkText(child->szExeFile)), ProbeFileName());
  EXPECT_EQ(child->th32ParentProcessID, GetCurrentProcessId());
}

#if ZZ_POSIX_MAPPING
// The layer's snapshot has processes only; Windows' has modules, heaps and threads too.
TEST_F(ProcessTest, TheSnapshotOfAnythingButProcessesIsRefused) {
  EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | 0x8 /* modules */, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
#endif

TEST_F(ProcessTest, TheSnapshotWalkFollowsWindowsProtocol) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry) - 1;
  EXPECT_FALSE(Process32FirstW(snapshot, &entry));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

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
  WaitingProbe probe;
  ASSERT_TRUE(probe.IsReady());
  const DWORD id = probe.ProcessId();

  const HANDLE full = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(ModuleFileName(full), ProbePath());
  EXPECT_EQ(ImageName(full), ProbePath());
  // A buffer too small gets the path cut to fit, as GetModuleFileNameW does, but no last error.
  char16_t small[8];
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(K32GetModuleFileNameExW(full, nullptr, WinText(small), 8), 8u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(std::u16string(small), ProbePath().substr(0, 7));
  // A module the process has not loaded.
  EXPECT_EQ(K32GetModuleFileNameExW(full, reinterpret_cast<HMODULE>(0x10000), WinText(small), 8), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(CloseHandle(full));

  const HANDLE limited = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  ASSERT_NE(limited, nullptr);
  EXPECT_EQ(ImageName(limited), ProbePath());
  EXPECT_EQ(ModuleFileName(limited), u"");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  DWORD size = static_cast<DWORD>(ProbePath().size());  // no room for the terminator
  std::u16string buffer(size, u'#');
  EXPECT_FALSE(QueryFullProcessImageNameW(limited, 0, WinText(buffer.data()), &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
#if ZZ_POSIX_MAPPING
  // The layer has no native (device) paths.
  EXPECT_FALSE(QueryFullProcessImageNameW(limited, PROCESS_NAME_NATIVE, buffer.data(), &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
#endif
  BOOL wow64 = TRUE;
  EXPECT_TRUE(IsWow64Process(limited, &wow64));
  EXPECT_FALSE(wow64);
  EXPECT_TRUE(CloseHandle(limited));
}

TEST_F(ProcessTest, TheCurrentProcessPseudoHandleHasEveryRight) {
  char16_t own[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, WinText(own), MAX_PATH);
  EXPECT_EQ(ModuleFileName(GetCurrentProcess()), std::u16string(own, length));
  EXPECT_EQ(ImageName(GetCurrentProcess()), std::u16string(own, length));
  BOOL wow64 = TRUE;
  EXPECT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
  EXPECT_FALSE(wow64);
}

TEST_F(ProcessTest, AnEndedProcessIsNotListed) {
  WaitingProbe probe;
  ASSERT_TRUE(probe.IsReady());
  const DWORD id = probe.ProcessId();
  const HANDLE held = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
  ASSERT_NE(held, nullptr);
  probe.Kill();
  EXPECT_EQ(FindEntry(Snapshot(), id), nullptr);
  EXPECT_TRUE(CloseHandle(held));
}

#if ZZ_POSIX_MAPPING
// The layer's process handle holds a pidfd, which keeps neither the id nor the executable of a process that
// ended. A Windows process object keeps both while a handle of it is open: there (and under Wine) the id
// still opens it and the image name is still told.
TEST_F(ProcessTest, AnEndedProcessesHandleTellsNoMore) {
  WaitingProbe probe;
  ASSERT_TRUE(probe.IsReady());
  const DWORD id = probe.ProcessId();
  const HANDLE held = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
  ASSERT_NE(held, nullptr);
  probe.Kill();

  EXPECT_EQ(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ImageName(held), u"");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_GEN_FAILURE));
  EXPECT_EQ(ModuleFileName(held), u"");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PARTIAL_COPY));
  EXPECT_TRUE(CloseHandle(held));
}
#endif

TEST_F(ProcessTest, OpenProcessRefusesWhatIsNoProcess) {
  // The System Idle Process.
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A thread's id names no process.
  std::promise<DWORD> threadId;
  std::promise<void> done;
  std::thread thread([&] {
    threadId.set_value(GetCurrentThreadId());
    done.get_future().wait();
  });
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, threadId.get_future().get()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  done.set_value();
  thread.join();
}

#if ZZ_POSIX_MAPPING
TEST_F(ProcessTest, OpenProcessRefusesIdsBeyondTheKernelsAndRightsItDoesNotGrant) {
  // Process ids stay below the kernel's limit.
  std::ifstream limit("/proc/sys/kernel/pid_max");
  DWORD beyondLast = 0;
  limit >> beyondLast;
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, beyondLast), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // PROCESS_TERMINATE, which the layer does not offer.
  EXPECT_EQ(OpenProcess(0x0001, FALSE, GetCurrentProcessId()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(ProcessTest, AnotherUsersProcessMayNotBeInspected) {
  if (!MayBecomeAnotherUser()) GTEST_SKIP() << "only root may run a process as another user";
  WaitingProbe other(kOtherUser);
  ASSERT_TRUE(other.IsReady());
  const std::string asOther = std::to_string(kOtherUser);
  // The other user may inspect its own process but not the test's.
  EXPECT_EQ(Probe({"--as-user", asOther, "open", std::to_string(other.ProcessId()), "0x410"}), "ok");
  EXPECT_EQ(Probe({"--as-user", asOther, "open", std::to_string(GetCurrentProcessId()), "0x1000"}), "error 5");
  // Root may inspect everyone's, and the snapshot lists it with its executable.
  const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, other.ProcessId());
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(ModuleFileName(process), ProbePath());
  CloseHandle(process);
}

// A process whose memory the kernel does not let the caller read (on Windows one of higher integrity) may
// still be queried.
TEST_F(ProcessTest, RefusedMemoryReadsDenyOnlyTheReadRight) {
  WaitingProbe probe;
  ASSERT_TRUE(probe.IsReady());
  const std::string id = std::to_string(probe.ProcessId());
  EXPECT_EQ(Probe({"open", id, "0x410"}), "ok");
  EXPECT_EQ(Probe({"--deny-memory-reads", "open", id, "0x410"}), "error 5");
  EXPECT_EQ(Probe({"--deny-memory-reads", "open", id, "0x1000"}), "ok");
}
#endif

TEST(Kernel32Test, OffersTheEntryPointsLookedUpAtRunTime) {
  const HMODULE kernel32 = GetModuleHandleW(WTEXT("kernel32"));
  ASSERT_NE(kernel32, nullptr);
  EXPECT_EQ(GetModuleHandleW(WTEXT("KERNEL32.DLL")), kernel32);
  HMODULE main = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr, &main));
  EXPECT_EQ(GetModuleHandleW(nullptr), main);
  EXPECT_EQ(GetModuleHandleW(WTEXT("no-such-module")), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

  using IsWow64ProcessFunction = BOOL (*)(HANDLE, PBOOL);
  const FARPROC found = GetProcAddress(kernel32, "IsWow64Process");
  ASSERT_NE(found, nullptr);
  const auto isWow64Process = reinterpret_cast<IsWow64ProcessFunction>(reinterpret_cast<void (*)()>(found));
  BOOL wow64 = TRUE;
  EXPECT_TRUE(isWow64Process(GetCurrentProcess(), &wow64));
  EXPECT_FALSE(wow64);
  EXPECT_NE(GetProcAddress(kernel32, "GetNativeSystemInfo"), nullptr);

  // Names are exact; the program itself offers none.
  EXPECT_EQ(GetProcAddress(kernel32, "iswow64process"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(main, "IsWow64Process"), nullptr);
}

#if ZZ_POSIX_MAPPING
// The layer's "kernel32" is the only module it knows, and it has no entry points by ordinal.
TEST(Kernel32Test, OffersNoOtherModulesAndNoOrdinals) {
  EXPECT_EQ(GetModuleHandleW(u"user32"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(GetModuleHandleW(u"kernel32"), reinterpret_cast<LPCSTR>(1)), nullptr);
}
#endif

}  // namespace
