#include "zozuriror/ipc/windows/PWinSessionInfo.h"

#include "platform/WinAPI.h"
#include "zozuriror/ipc/GIPCNamespaces.h"
#include "zozuriror/system/GWindowsEdition.h"

namespace {

constexpr DWORD kSessionEnumerationVersion = 1;

// The current session from terminal services; kGlobalSessionId when it cannot be read.
int32_t QueryCurrentSession() {
  LPWSTR buffer = nullptr;
  DWORD bytes = 0;
  int32_t session = kGlobalSessionId;
  if (WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, WTSSessionId, &buffer, &bytes)) {
    if (bytes >= sizeof(DWORD)) session = static_cast<int32_t>(*reinterpret_cast<const DWORD*>(buffer));
    WTSFreeMemory(buffer);
  }
  return session;
}

}  // namespace

PWinSessionInfo::PWinSessionInfo()
    : fSessionId(IsEditionWithoutSessions(GetWindowsEditionCode()) ? kGlobalSessionId : QueryCurrentSession()) {}

void PWinSessionInfo::GetSessionIds(GArray<int32_t>& ids) {
  ids.RemoveAll();
  ids.Append(kGlobalSessionId);
  if (IsEditionWithoutSessions(GetWindowsEditionCode())) return;
  PWTS_SESSION_INFOA sessions = nullptr;
  DWORD count = 0;
  if (!WTSEnumerateSessionsA(WTS_CURRENT_SERVER_HANDLE, 0, kSessionEnumerationVersion, &sessions, &count)) return;
  for (DWORD index = 0; index < count; ++index) ids.Append(static_cast<int32_t>(sessions[index].SessionId));
  WTSFreeMemory(sessions);
}

void PWinSessionInfo::GetObjectNamePrefix(GString& prefix, int32_t sessionId) {
  prefix = GetSessionNamePrefixOf(GetWindowsEditionCode(), sessionId);
}
