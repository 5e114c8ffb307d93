#include "zozuriror/ipc/windows/PWinSessionInfo.h"

#include "platform/WinAPI.h"
#include "zozuriror/ipc/GIPCNamespaces.h"
#include "zozuriror/system/GWindowsEdition.h"

namespace {

constexpr DWORD kSessionEnumerationVersion = 1;

// The current session from terminal services, or else the session of this process (Wine answers only the
// latter); kGlobalSessionId when neither can be read.
int32_t QueryCurrentSession() {
  LPWSTR buffer = nullptr;
  DWORD bytes = 0;
  int32_t session = kGlobalSessionId;
  if (WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, WTSSessionId, &buffer, &bytes)) {
    if (bytes >= sizeof(DWORD)) session = static_cast<int32_t>(*reinterpret_cast<const DWORD*>(buffer));
    WTSFreeMemory(buffer);
    if (session != kGlobalSessionId) return session;
  }
  DWORD own = 0;
  if (ProcessIdToSessionId(GetCurrentProcessId(), &own)) session = static_cast<int32_t>(own);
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
  if (WTSEnumerateSessionsA(WTS_CURRENT_SERVER_HANDLE, 0, kSessionEnumerationVersion, &sessions, &count)) {
    for (DWORD index = 0; index < count; ++index) ids.Append(static_cast<int32_t>(sessions[index].SessionId));
    WTSFreeMemory(sessions);
  }
  // The own session is one to look in even where the enumeration leaves it out (Wine lists none).
  if (fSessionId != kGlobalSessionId && ids.Find(fSessionId) < 0) ids.Append(fSessionId);
}

void PWinSessionInfo::GetObjectNamePrefix(GString& prefix, int32_t sessionId) {
  prefix = GetSessionNamePrefixOf(GetWindowsEditionCode(), sessionId);
}
