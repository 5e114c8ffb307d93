// The tool-help snapshot of the platform layer: the processes running when the snapshot was taken. A
// snapshot handle closes with CloseHandle.
#pragma once

// On Windows the system's own declarations stand here.
#ifdef _WIN32
#include "platform/WinAPI.h"
#else

#include "platform/WinTypes.h"

#define TH32CS_SNAPPROCESS 0x00000002
#define TH32CS_INHERIT 0x80000000

struct PROCESSENTRY32W {
  DWORD dwSize;  // set by the caller to sizeof(PROCESSENTRY32W)
  DWORD cntUsage;
  DWORD th32ProcessID;
  ULONG_PTR th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  WCHAR szExeFile[MAX_PATH];  // the file name of the executable
};
typedef PROCESSENTRY32W* LPPROCESSENTRY32W;

// Only process snapshots (TH32CS_SNAPPROCESS, optionally with TH32CS_INHERIT); the process id is ignored.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
// The walk ends with FALSE and ERROR_NO_MORE_FILES.
BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry);
BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry);

#endif  // _WIN32
