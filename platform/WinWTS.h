// Terminal services of the platform layer: the session of the calling process, the sessions of the machine
// and its processes with their users. There is one session per user, which every process of the user shares
// (see platform/README.md). Results are allocated by the calls and freed with WTSFreeMemory.
#pragma once

// On Windows the system's own declarations stand here.
#ifdef _WIN32
#include "platform/WinAPI.h"
#else

#include "platform/WinSecurity.h"
#include "platform/WinTypes.h"

#define WTS_CURRENT_SERVER_HANDLE (static_cast<HANDLE>(nullptr))
#define WTS_CURRENT_SESSION (static_cast<DWORD>(-1))

enum WTS_INFO_CLASS {
  WTSInitialProgram,
  WTSApplicationName,
  WTSWorkingDirectory,
  WTSOEMId,
  WTSSessionId,
  WTSUserName,
  WTSWinStationName,
  WTSDomainName,
  WTSConnectState,
};

enum WTS_CONNECTSTATE_CLASS {
  WTSActive,
  WTSConnected,
  WTSConnectQuery,
  WTSShadow,
  WTSDisconnected,
  WTSIdle,
  WTSListen,
  WTSReset,
  WTSDown,
  WTSInit,
};

struct WTS_SESSION_INFOA {
  DWORD SessionId;
  LPSTR pWinStationName;
  WTS_CONNECTSTATE_CLASS State;
};
typedef WTS_SESSION_INFOA* PWTS_SESSION_INFOA;

struct WTS_PROCESS_INFOW {
  DWORD SessionId;
  DWORD ProcessId;
  LPWSTR pProcessName;  // the file name of the executable
  PSID pUserSid;        // the SID of the process's user
};
typedef WTS_PROCESS_INFOW* PWTS_PROCESS_INFOW;

// Only the current server. Only WTSSessionId, answered as a DWORD, of the current session
// (WTS_CURRENT_SESSION or its number).
BOOL WTSQuerySessionInformationW(HANDLE server, DWORD sessionId, WTS_INFO_CLASS infoClass, LPWSTR* buffer,
                                 DWORD* bytesReturned);
// Reserved must be 0 and version 1.
BOOL WTSEnumerateSessionsA(HANDLE server, DWORD reserved, DWORD version, PWTS_SESSION_INFOA* sessionInfo,
                           DWORD* count);
BOOL WTSEnumerateProcessesW(HANDLE server, DWORD reserved, DWORD version, PWTS_PROCESS_INFOW* processInfo,
                            DWORD* count);
void WTSFreeMemory(LPVOID memory);
// The session of a running process (87 for an id that names none).
BOOL ProcessIdToSessionId(DWORD processId, DWORD* sessionId);

#endif  // _WIN32
