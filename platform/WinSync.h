// Synchronisation objects of the platform layer: mutexes, named or not, and waiting for them. A mutex is owned
// by the thread that acquired it and recursive for that thread; when its owner thread or process ends without
// releasing it (also by SIGKILL), the next waiter acquires it as abandoned. A named mutex is shared by every
// process that opens its name and lives while some process holds a handle to it (see platform/README.md).
// A handle closes with CloseHandle.
#pragma once

// On Windows the system's own declarations stand here.
#ifdef _WIN32
#include "platform/WinAPI.h"
#else

#include "platform/WinError.h"
#include "platform/WinFile.h"
#include "platform/WinTypes.h"

// Access rights of mutex handles.
#define MUTEX_MODIFY_STATE 0x0001
#define MUTEX_ALL_ACCESS 0x001F0001

// The answers of WaitForSingleObject (and WAIT_TIMEOUT of WinError.h).
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_FAILED 0xFFFFFFFFu

// Creates the mutex of a name, or opens it when the name exists: the last error is then ERROR_ALREADY_EXISTS
// (and initialOwner does not count), otherwise 0. A null or empty name makes a mutex of this process alone.
// The security attributes' descriptor decides who else may open it; without one, its creator's user only.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES mutexAttributes, BOOL initialOwner, LPCSTR name);
// Opens the mutex of a name with the rights asked for; ERROR_FILE_NOT_FOUND when there is none,
// ERROR_ACCESS_DENIED when its security descriptor does not grant them. Handles are never inherited.
HANDLE OpenMutexA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// Releases one acquisition; ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);
// Waits until the mutex of the handle is acquired or the time (milliseconds, or INFINITE) has passed.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

#endif  // _WIN32
