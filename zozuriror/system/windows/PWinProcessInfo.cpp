#include "zozuriror/system/windows/PWinProcessInfo.h"

#include <functional>
#include <string>
#include <vector>

#include "core/text/GWideText.h"
#include "platform/WinAPI.h"

namespace {

// A SAM-compatible name: a machine name, a backslash and a user name of at most 256 characters.
constexpr ULONG kAccountNameUnits = 257;

// Called with the ID and the executable's file name of each process of a walk.
using ProcessVisitor = std::function<void(uint32_t processId, const GString& name)>;

GString FileNameOf(const std::u16string& platformPath) {
  GPathName path;
  path.SetPlatformText(GFromWide(platformPath));
  return path.GetName();
}

// Calls visit with every entry of a new process snapshot until it answers false.
void WalkSnapshot(const std::function<bool(const PROCESSENTRY32W&)>& visit) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more && visit(entry); more = Process32NextW(snapshot, &entry)) {
  }
  CloseHandle(snapshot);
}

// The executable's file name of a process, read with the rights to query it and read its memory. When
// those are refused (as for a process of higher integrity, such as one run as administrator), the limited
// query right still tells the executable, so that a running application is not missed.
bool ExecutableNameOf(DWORD processId, GString& name) {
  std::u16string path(kLongPathUnits, u'\0');
  DWORD length = 0;
  if (const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId)) {
    length = K32GetModuleFileNameExW(process, nullptr, WinText(path.data()), kLongPathUnits);
    CloseHandle(process);
    // A path cut to fit fills the whole buffer.
    if (length >= kLongPathUnits) length = 0;
  } else if (const HANDLE limited = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)) {
    length = kLongPathUnits;
    if (!QueryFullProcessImageNameW(limited, 0, WinText(path.data()), &length)) length = 0;
    CloseHandle(limited);
  }
  if (length == 0) return false;
  name = FileNameOf(path.substr(0, length));
  return true;
}

void VisitOpenableProcesses(const ProcessVisitor& visit) {
  WalkSnapshot([&visit](const PROCESSENTRY32W& entry) {
    // A process that cannot be opened, or that ended since the snapshot, is not found.
    GString name;
    if (ExecutableNameOf(entry.th32ProcessID, name)) visit(entry.th32ProcessID, name);
    return true;
  });
}

// The SID of the current user's account, by its SAM-compatible name; empty when it cannot be found.
std::vector<BYTE> CurrentUserSid() {
  WCHAR account[kAccountNameUnits];
  ULONG accountSize = kAccountNameUnits;
  if (!GetUserNameExW(NameSamCompatible, account, &accountSize)) return {};
  DWORD sidSize = 0;
  DWORD domainSize = 0;
  SID_NAME_USE use = SidTypeUnknown;
  // The first call asks for the sizes.
  LookupAccountNameW(nullptr, account, nullptr, &sidSize, nullptr, &domainSize, &use);
  if (sidSize == 0) return {};
  std::vector<BYTE> sid(sidSize);
  std::vector<WCHAR> domain(domainSize + 1);
  if (!LookupAccountNameW(nullptr, account, sid.data(), &sidSize, domain.data(), &domainSize, &use)) return {};
  return sid;
}

void VisitCurrentUsersProcesses(const ProcessVisitor& visit) {
  std::vector<BYTE> user = CurrentUserSid();
  PWTS_PROCESS_INFOW processes = nullptr;
  DWORD count = 0;
  if (user.empty() || !WTSEnumerateProcessesW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &processes, &count)) return;
  for (DWORD index = 0; index < count; ++index) {
    const WTS_PROCESS_INFOW& process = processes[index];
    if (process.pUserSid == nullptr || !EqualSid(process.pUserSid, user.data())) continue;
    visit(process.ProcessId, process.pProcessName != nullptr ? GFromWide(FrameworkText(process.pProcessName)) : GString());
  }
  WTSFreeMemory(processes);
}

void VisitProcesses(bool currentUserOnly, const ProcessVisitor& visit) {
  if (currentUserOnly) {
    VisitCurrentUsersProcesses(visit);
  } else {
    VisitOpenableProcesses(visit);
  }
}

}  // namespace

void PWinProcessInfo::FindProcessesByName(const GString& name, GArray<uint32_t>& ids, bool currentUserOnly) {
  VisitProcesses(currentUserOnly, [&name, &ids](uint32_t processId, const GString& processName) {
    if (processName == name) ids.Append(processId);
  });
}

void PWinProcessInfo::ListProcessNames(GArray<GString>& names, bool currentUserOnly) {
  names.RemoveAll();
  VisitProcesses(currentUserOnly, [&names](uint32_t, const GString& processName) { names.Append(processName); });
}

uint32_t PWinProcessInfo::GetCurrentProcessId() { return ::GetCurrentProcessId(); }

bool PWinProcessInfo::IsProcessRunning(uint32_t processId) {
  bool running = false;
  WalkSnapshot([processId, &running](const PROCESSENTRY32W& entry) {
    running = entry.th32ProcessID == processId;
    return !running;
  });
  return running;
}

GArray<uint32_t> PWinProcessInfo::GetChildProcesses(uint32_t processId) {
  GArray<uint32_t> children;
  WalkSnapshot([processId, &children](const PROCESSENTRY32W& entry) {
    if (entry.th32ParentProcessID == processId) children.Append(entry.th32ProcessID);
    return true;
  });
  return children;
}

GPathName PWinProcessInfo::GetExecutablePath() {
  std::u16string path(kLongPathUnits, u'\0');
  const DWORD length = GetModuleFileNameW(nullptr, WinText(path.data()), kLongPathUnits);
  GPathName executable;
  if (length > 0 && length < kLongPathUnits) executable.SetPlatformText(GFromWide(path.substr(0, length)));
  return executable;
}
