// Processes on POSIX: process handles hold a pidfd; what a caller may open follows what the kernel lets it
// see of the process (its executable link) and read of it (its memory); the snapshot lists /proc.
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/WinProcess.h"
#include "platform/WinTlHelp.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/system/ProcessObject.h"
#include "platform/posix/system/ProcessRecords.h"

namespace {

constexpr DWORD kQueryRights = PROCESS_QUERY_INFORMATION | PROCESS_QUERY_LIMITED_INFORMATION;
constexpr DWORD kGrantedRights = kQueryRights | PROCESS_VM_READ;
constexpr DWORD kSnapshotFlags = TH32CS_SNAPPROCESS | TH32CS_INHERIT;
// The base priority of a process of the normal priority class.
constexpr LONG kNormalPriority = 8;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

HANDLE FailHandle(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// Whether the kernel lets the caller read the process's memory: a read of the first byte of its code.
bool MayReadMemory(DWORD id) {
  char byte;
  iovec local{&byte, 1};
  iovec remote{reinterpret_cast<void*>(zzplatform::CodeStartOf(id)), 1};
  return process_vm_readv(static_cast<pid_t>(id), &local, 1, &remote, 1, 0) == 1 ||
         (errno != EPERM && errno != EACCES);
}

// The executable's Windows path for a handle with one of the rights; false with the last error set.
bool ImagePathOf(HANDLE process, DWORD rights, bool allRights, DWORD endedError, std::u16string& path) {
  const std::shared_ptr<zzplatform::ProcessObject> object = zzplatform::FindProcess(process);
  if (object == nullptr) return false;
  if (allRights ? !object->HasAllRights(rights) : !object->HasAnyRight(rights)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  std::string posixPath;
  if (!object->ReadImagePath(posixPath)) {
    SetLastError(endedError);
    return false;
  }
  path = zzplatform::ToWindowsPath(posixPath);
  return true;
}

// The object of a snapshot handle: the processes running when it was taken and the walk's position.
class ProcessSnapshot : public zzplatform::KernelObject {
 public:
  explicit ProcessSnapshot(std::vector<zzplatform::ProcessRecord> processes)
      : fProcesses(std::move(processes)) {}

  // The entry at the walk's position (from the start when first), or false at the end.
  bool Next(bool first, PROCESSENTRY32W& entry) {
    std::lock_guard<std::mutex> guard(fLock);
    if (first) fNext = 0;
    if (fNext >= fProcesses.size()) return false;
    const zzplatform::ProcessRecord& process = fProcesses[fNext++];
    const DWORD size = entry.dwSize;
    entry = PROCESSENTRY32W{};
    entry.dwSize = size;
    entry.th32ProcessID = process.id;
    entry.cntThreads = process.threadCount;
    entry.th32ParentProcessID = process.parentId;
    entry.pcPriClassBase = kNormalPriority;
    const std::u16string name = zzplatform::ToUtf16(process.imageName).substr(0, MAX_PATH - 1);
    name.copy(entry.szExeFile, name.size());
    return true;
  }

 private:
  std::mutex fLock;
  std::vector<zzplatform::ProcessRecord> fProcesses;
  size_t fNext = 0;
};

BOOL WalkSnapshot(HANDLE snapshot, LPPROCESSENTRY32W entry, bool first) {
  const auto object = zzplatform::FindHandle<ProcessSnapshot>(snapshot);
  if (object == nullptr) return FALSE;
  if (entry == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (entry->dwSize < sizeof(PROCESSENTRY32W)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return object->Next(first, *entry) ? TRUE : Fail(ERROR_NO_MORE_FILES);
}

}  // namespace

HANDLE OpenProcess(DWORD desiredAccess, BOOL /*inheritHandle*/, DWORD processId) {
  zzplatform::ProcessRecord record;
  if (processId == 0 || !zzplatform::ReadProcessRecord(processId, record)) {
    return FailHandle(ERROR_INVALID_PARAMETER);
  }
  if ((desiredAccess & ~kGrantedRights) != 0) return FailHandle(ERROR_ACCESS_DENIED);
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0));
  if (pidfd < 0) return FailHandle(ERROR_INVALID_PARAMETER);
  auto object = std::make_shared<zzplatform::ProcessObject>(processId, desiredAccess, pidfd);
  // Held by the pidfd, the process is now the one the id named, unless it ended before the pidfd was made.
  std::string image;
  const bool maySee = (desiredAccess & kGrantedRights) == 0 || object->ReadImagePath(image);
  const bool mayRead = (desiredAccess & PROCESS_VM_READ) == 0 || MayReadMemory(processId);
  if (object->HasEnded()) return FailHandle(ERROR_INVALID_PARAMETER);
  if (!maySee || !mayRead) return FailHandle(ERROR_ACCESS_DENIED);
  return zzplatform::AddHandle(std::move(object));
}

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

BOOL QueryFullProcessImageNameW(HANDLE process, DWORD flags, LPWSTR exeName, PDWORD size) {
  if (flags != 0 || exeName == nullptr || size == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::u16string path;
  if (!ImagePathOf(process, kQueryRights, false, ERROR_GEN_FAILURE, path)) return FALSE;
  if (path.size() >= *size) return Fail(ERROR_INSUFFICIENT_BUFFER);
  path.copy(exeName, path.size());
  exeName[path.size()] = u'\0';
  *size = static_cast<DWORD>(path.size());
  return TRUE;
}

DWORD K32GetModuleFileNameExW(HANDLE process, HMODULE module, LPWSTR fileName, DWORD size) {
  // Another process's libraries are not known: only its main module.
  if (module != nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::u16string path;
  if (!ImagePathOf(process, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, true, ERROR_PARTIAL_COPY, path)) {
    return 0;
  }
  return zzplatform::CopyModuleFileOut(path, fileName, size);
}

BOOL IsWow64Process(HANDLE process, PBOOL wow64Process) {
  const std::shared_ptr<zzplatform::ProcessObject> object = zzplatform::FindProcess(process);
  if (object == nullptr) return FALSE;
  if (!object->HasAnyRight(kQueryRights)) return Fail(ERROR_ACCESS_DENIED);
  if (wow64Process == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *wow64Process = FALSE;
  return TRUE;
}

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD /*processId*/) {
  if ((flags & TH32CS_SNAPPROCESS) == 0 || (flags & ~kSnapshotFlags) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return zzplatform::AddHandle(std::make_shared<ProcessSnapshot>(zzplatform::ListProcesses()));
}

BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry) { return WalkSnapshot(snapshot, entry, true); }

BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry) { return WalkSnapshot(snapshot, entry, false); }
