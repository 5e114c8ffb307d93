// PWin32IPMutexImp: the Windows part of the Zozuriror link's inter-process mutex, the handle of a named
// Windows mutex: mutex prefix + kind name + section name. It opens the mutex, or creates it for the current
// user only (PWin32CurrentUserSecurity) when it does not exist. A Windows mutex is owned by a thread and
// recursive for it; one whose owner ended without releasing it is acquired as abandoned, which counts as
// acquired.
//
// Objects are private to the user who created them, and mutex names lie in the global namespace while the
// sections they lock may lie in a session's: the lock of a session's directory would then be the first
// user's alone, and another user of the machine could not work in a section of their own session. So the
// mutex of a section in a session's namespace (sectionPrefix "Session\N\") is, when the global name belongs
// to another user (access denied), the same name in that session's namespace; and once one process of the
// session has done so, that name is taken first by every other, so that they all lock the same mutex. The
// mutex of a section in the global namespace never moves: another user's is an error there.
#pragma once

#include <cstdint>

#include "core/text/GString.h"

// How long Lock waits for a mutex that another holds: long enough for any peer that works, short enough that
// a hung peer cannot freeze the host for good.
constexpr uint32_t kIPMutexLockTimeout = 10000;  // milliseconds

class PWin32IPMutexImp {
 public:
  // Raises the system error (2450) when the mutex can be neither opened nor created. sectionPrefix is the
  // namespace prefix of the section that the mutex locks (empty: none that a mutex could move to).
  PWin32IPMutexImp(uint32_t kind, const GString& sectionName, uint32_t lockTimeout = kIPMutexLockTimeout,
                   const GString& sectionPrefix = GString());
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
  void* fMutex;  // the platform handle (HANDLE) of the mutex
  uint32_t fLockTimeout;  // milliseconds
};
