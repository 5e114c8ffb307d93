#include "zozuriror/ipc/windows/PWin32IPMutexImp.h"

#include "zozuriror/ipc/GIPCIdentifiers.h"
#include "zozuriror/ipc/GIPCNamespaces.h"
#include "zozuriror/ipc/windows/PWin32CurrentUserSecurity.h"
#include "zozuriror/ipc/windows/PWin32IPCError.h"

namespace {

// Opens the mutex of the name, or creates it for the current user; null with the last error set when neither
// can be done.
HANDLE OpenOrCreateMutex(const GString& name) {
  const GBuffer ansiName = GetAnsiObjectName(name);
  HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, ansiName.GetCString());
  if (mutex == nullptr && GetLastError() == ERROR_FILE_NOT_FOUND) {
    PWin32CurrentUserSecurity security;
    mutex = CreateMutexA(security.GetAttributes(), FALSE, ansiName.GetCString());
  }
  return mutex;
}

}  // namespace

PWin32IPMutexImp::PWin32IPMutexImp(uint32_t kind, const GString& sectionName, uint32_t lockTimeout,
                                   const GString& sectionPrefix)
    : fMutex(nullptr), fLockTimeout(lockTimeout) {
  GString objectName = GetIPCKindName(kind);
  objectName.Append(sectionName);
  const GString mutexPrefix = GetMutexNamePrefix();
  GString name = mutexPrefix;
  name.Append(objectName);
  GString sessionName;
  if (!mutexPrefix.IsEmpty() && !sectionPrefix.IsEmpty() && sectionPrefix != mutexPrefix) {
    sessionName = sectionPrefix;
    sessionName.Append(objectName);
    // A process of the session that found the global name another user's made this one.
    fMutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, GetAnsiObjectName(sessionName).GetCString());
  }
  if (fMutex == nullptr) fMutex = OpenOrCreateMutex(name);
  if (fMutex == nullptr && !sessionName.IsEmpty() && GetLastError() == ERROR_ACCESS_DENIED) {
    fMutex = OpenOrCreateMutex(sessionName);
  }
  if (fMutex == nullptr) ThrowLastIPCSystemError();
}

PWin32IPMutexImp::~PWin32IPMutexImp() { CloseHandle(fMutex); }

void PWin32IPMutexImp::Lock() {
  switch (WaitForSingleObject(fMutex, fLockTimeout)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
      return;
    case WAIT_TIMEOUT:
      ThrowIPCSystemError(WAIT_TIMEOUT);
    default:
      ThrowLastIPCSystemError();
  }
}

void PWin32IPMutexImp::Unlock() {
  if (!ReleaseMutex(fMutex)) ThrowLastIPCSystemError();
}
