// PWin32IPMutexImp: the Windows part of the Zozuriror link's inter-process mutex, the handle of a named
// Windows mutex: mutex prefix + kind name + section name. It opens the mutex, or creates it for the current
// user only (PWin32CurrentUserSecurity) when it does not exist. A Windows mutex is owned by a thread and
// recursive for it; one whose owner ended without releasing it is acquired as abandoned, which counts as
// acquired.
#pragma once

#include <cstdint>

#include "core/text/GString.h"
#include "platform/WinAPI.h"

// How long Lock waits for a mutex that another holds: long enough for any peer that works, short enough that
// a hung peer cannot freeze the host for good.
constexpr DWORD kIPMutexLockTimeout = 10000;

class PWin32IPMutexImp {
 public:
  // Raises the system error (2450) when the mutex can be neither opened nor created.
  PWin32IPMutexImp(uint32_t kind, const GString& sectionName, DWORD lockTimeout = kIPMutexLockTimeout);
  // Closes the handle (a failure has no one to be told to).
  virtual ~PWin32IPMutexImp();
  PWin32IPMutexImp(const PWin32IPMutexImp&) = delete;
  PWin32IPMutexImp& operator=(const PWin32IPMutexImp&) = delete;

  // Waits at most the lock timeout; raises the system error of WAIT_TIMEOUT when it passes and of the last
  // error when the wait fails.
  void Lock();
  // Raises the system error when the mutex cannot be released.
  void Unlock();

 private:
  HANDLE fMutex;
  DWORD fLockTimeout;
};
