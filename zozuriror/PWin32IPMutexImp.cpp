#include "zozuriror/PWin32IPMutexImp.h"

#include "zozuriror/GIPCIdentifiers.h"
#include "zozuriror/GIPCNamespaces.h"
#include "zozuriror/PWin32CurrentUserSecurity.h"
#include "zozuriror/PWin32IPCError.h"

PWin32IPMutexImp::PWin32IPMutexImp(uint32_t kind, const GString& sectionName, DWORD lockTimeout)
    : fMutex(nullptr), fLockTimeout(lockTimeout) {
  GString name = GetMutexNamePrefix();
  name.Append(GetIPCKindName(kind));
  name.Append(sectionName);
  const GBuffer ansiName = GetAnsiObjectName(name);
  fMutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, ansiName.GetCString());
  if (fMutex == nullptr) {
    PWin32CurrentUserSecurity security;
    fMutex = CreateMutexA(security.GetAttributes(), FALSE, ansiName.GetCString());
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
