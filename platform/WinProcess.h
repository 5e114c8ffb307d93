// Process services of the platform layer: process handles and what they tell (the executable's file, whether
// the process runs under WOW64), the current process, and the run-time look-up of the layer's "kernel32"
// entry points. A process handle closes with CloseHandle. See platform/README.md for what a caller may open.
#pragma once

// On Windows the system's own declarations stand here.
#ifdef _WIN32
#include "platform/WinAPI.h"
#else

#include "platform/WinTypes.h"

typedef BOOL* PBOOL;
typedef DWORD* PDWORD;
typedef intptr_t INT_PTR;
// An entry point found at run time; it is cast to its real type before it is called.
typedef INT_PTR (*FARPROC)();

// Access rights of process handles.
#define PROCESS_VM_READ 0x0010
#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000

// Only the rights above are granted; a process that does not exist (or has ended) fails with
// ERROR_INVALID_PARAMETER, one the caller may not inspect with ERROR_ACCESS_DENIED.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
// The pseudo handle of the calling process, with every right; it needs no closing.
HANDLE GetCurrentProcess();

// The full path of a process's executable; needs PROCESS_QUERY_INFORMATION or
// PROCESS_QUERY_LIMITED_INFORMATION. Only the Win32 form (flags 0) is supported.
#define PROCESS_NAME_NATIVE 0x00000001
BOOL QueryFullProcessImageNameW(HANDLE process, DWORD flags, LPWSTR exeName, PDWORD size);
// The file of a module of a process; needs PROCESS_QUERY_INFORMATION and PROCESS_VM_READ. Only the main
// module (a null module) is known.
DWORD K32GetModuleFileNameExW(HANDLE process, HMODULE module, LPWSTR fileName, DWORD size);
// Every process of the layer is a native 64-bit process: the answer is always FALSE.
BOOL IsWow64Process(HANDLE process, PBOOL wow64Process);

// "kernel32" (with or without ".dll", in any letter case) is the layer's own module of run-time entry
// points; a null name is the main executable. Any other name fails with ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// Finds an entry point of "kernel32" by name: "IsWow64Process" and "GetNativeSystemInfo", which the framework
// looks up because older Windows versions lack them. Any other name or module fails with
// ERROR_PROC_NOT_FOUND.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

#endif  // _WIN32
