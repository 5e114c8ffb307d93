// Terminal services on POSIX: the sessions are the users' (Sessions.h); the enumerations come from /proc and
// are handed out in one block of memory each, which WTSFreeMemory frees.
#include "platform/posix/system/Sessions.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/WinWTS.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/system/Accounts.h"
#include "platform/posix/system/ProcessRecords.h"

namespace zzplatform {

DWORD SessionOfUser(uid_t user) {
  if (user == geteuid()) {
    const char* text = std::getenv("ZZ_SESSION_ID");
    if (text != nullptr && *text != '\0' && std::strspn(text, "0123456789") == std::strlen(text)) {
      const unsigned long long session = std::strtoull(text, nullptr, 10);
      if (session < WTS_CURRENT_SESSION) return static_cast<DWORD>(session);
    }
  }
  return static_cast<DWORD>(user) + 1;
}

}  // namespace zzplatform

namespace {

constexpr char kConsoleStation[] = "Console";

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The checks every enumeration makes of its arguments; false with the last error set.
bool CheckEnumeration(HANDLE server, DWORD reserved, DWORD version, const void* result, const DWORD* count) {
  if (server != WTS_CURRENT_SERVER_HANDLE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (reserved != 0 || version != 1 || result == nullptr || count == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// One block of memory that holds an array of records followed by the texts and SIDs they point to.
class ResultBlock {
 public:
  ResultBlock(size_t headBytes, size_t tailBytes)
      : fMemory(static_cast<BYTE*>(std::calloc(1, headBytes + tailBytes))), fTail(headBytes) {}
  bool IsValid() const { return fMemory != nullptr; }
  template <typename T>
  T* Head() const {
    return reinterpret_cast<T*>(fMemory);
  }
  // Copies bytes behind what the block holds so far and answers where they went.
  void* Add(const void* data, size_t bytes) {
    BYTE* place = fMemory + fTail;
    std::memcpy(place, data, bytes);
    fTail += bytes;
    return place;
  }

 private:
  BYTE* fMemory;
  size_t fTail;
};

}  // namespace

BOOL WTSQuerySessionInformationW(HANDLE server, DWORD sessionId, WTS_INFO_CLASS infoClass, LPWSTR* buffer,
                                 DWORD* bytesReturned) {
  if (server != WTS_CURRENT_SERVER_HANDLE) return Fail(ERROR_INVALID_HANDLE);
  const DWORD current = zzplatform::SessionOfUser(geteuid());
  if (buffer == nullptr || bytesReturned == nullptr || infoClass != WTSSessionId ||
      (sessionId != WTS_CURRENT_SESSION && sessionId != current)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  ResultBlock block(sizeof(DWORD), 0);
  if (!block.IsValid()) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  *block.Head<DWORD>() = current;
  *buffer = block.Head<WCHAR>();
  *bytesReturned = sizeof(DWORD);
  return TRUE;
}

BOOL WTSEnumerateSessionsA(HANDLE server, DWORD reserved, DWORD version, PWTS_SESSION_INFOA* sessionInfo,
                           DWORD* count) {
  if (!CheckEnumeration(server, reserved, version, sessionInfo, count)) return FALSE;
  // The only session the caller's processes can reach is its user's.
  ResultBlock block(sizeof(WTS_SESSION_INFOA), sizeof(kConsoleStation));
  if (!block.IsValid()) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  WTS_SESSION_INFOA* session = block.Head<WTS_SESSION_INFOA>();
  session->SessionId = zzplatform::SessionOfUser(geteuid());
  session->pWinStationName = static_cast<LPSTR>(block.Add(kConsoleStation, sizeof(kConsoleStation)));
  session->State = WTSActive;
  *sessionInfo = session;
  *count = 1;
  return TRUE;
}

BOOL WTSEnumerateProcessesW(HANDLE server, DWORD reserved, DWORD version, PWTS_PROCESS_INFOW* processInfo,
                            DWORD* count) {
  if (!CheckEnumeration(server, reserved, version, processInfo, count)) return FALSE;
  const std::vector<zzplatform::ProcessRecord> processes = zzplatform::ListProcesses();
  std::vector<std::u16string> names;
  size_t tailBytes = 0;
  for (const zzplatform::ProcessRecord& process : processes) {
    names.push_back(zzplatform::ToUtf16(process.imageName) + u'\0');
    tailBytes += names.back().size() * sizeof(WCHAR) + zzplatform::UserSid(process.user).size();
  }
  // SIDs first: their sizes are multiples of 4, so each stays aligned; the names follow.
  ResultBlock block(processes.size() * sizeof(WTS_PROCESS_INFOW), tailBytes);
  if (!block.IsValid()) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  WTS_PROCESS_INFOW* records = block.Head<WTS_PROCESS_INFOW>();
  for (size_t index = 0; index < processes.size(); ++index) {
    const std::vector<BYTE> sid = zzplatform::UserSid(processes[index].user);
    records[index].SessionId = zzplatform::SessionOfUser(processes[index].user);
    records[index].ProcessId = processes[index].id;
    records[index].pUserSid = block.Add(sid.data(), sid.size());
  }
  for (size_t index = 0; index < processes.size(); ++index) {
    records[index].pProcessName =
        static_cast<LPWSTR>(block.Add(names[index].data(), names[index].size() * sizeof(WCHAR)));
  }
  *processInfo = records;
  *count = static_cast<DWORD>(processes.size());
  return TRUE;
}

void WTSFreeMemory(LPVOID memory) { std::free(memory); }

BOOL ProcessIdToSessionId(DWORD processId, DWORD* sessionId) {
  if (sessionId == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (processId == GetCurrentProcessId()) {
    *sessionId = zzplatform::SessionOfUser(geteuid());
    return TRUE;
  }
  zzplatform::ProcessRecord process;
  if (!zzplatform::ReadProcessRecord(processId, process)) return Fail(ERROR_INVALID_PARAMETER);
  *sessionId = zzplatform::SessionOfUser(process.user);
  return TRUE;
}
