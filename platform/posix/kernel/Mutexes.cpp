// Mutexes on POSIX: a robust, recursive pthread mutex shared between processes, in the data of a shared
// object (SharedObjects.h). The kernel marks a robust mutex whose owner thread ends, also with its process,
// so that the next thread to lock it learns that it was abandoned. The mapping is guarded (MappingGuard.h): a
// mutex whose file another process cuts short is mended as a new, unlocked mutex.
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <memory>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/WinSync.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/kernel/HandleTable.h"
#include "platform/posix/kernel/MappingGuard.h"
#include "platform/posix/kernel/SharedObjects.h"

namespace {

using zzplatform::ObjectFacts;
using zzplatform::ObjectKind;
using zzplatform::SharedObject;

constexpr zzplatform::GenericMapping kMutexRights{READ_CONTROL | MUTEX_MODIFY_STATE, READ_CONTROL,
                                                  READ_CONTROL | SYNCHRONIZE, MUTEX_ALL_ACCESS};
constexpr long kNanosecondsPerMillisecond = 1000000;
constexpr long kNanosecondsPerSecond = 1000000000;

#if defined(__SANITIZE_THREAD__)
#define ZZ_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZZ_THREAD_SANITIZER 1
#endif
#endif

// A mutex as this process holds it: the pthread mutex, mapped from the object's data, and which thread of
// this process owns it.
class MutexObject : public SharedObject {
 public:
  // The maker of SharedObjects.h; a new mutex is initialised and, when initiallyOwned, locked by the
  // creating thread before any other process can open it.
  template <bool initiallyOwned>
  static std::shared_ptr<SharedObject> Make(Parts&& parts, bool created);

  ~MutexObject() override {
    zzplatform::UnguardMapping(fMutex);
    if (!fOwnedAtClose) munmap(fMutex, sizeof(pthread_mutex_t));
  }

  // WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT, or WAIT_FAILED with the last error set.
  DWORD Wait(DWORD milliseconds);
  // False with ERROR_NOT_OWNER when the calling thread does not own the mutex.
  bool Release();
  // Called as the last handle of this process closes. A mutex that a thread of this process owns then
  // stays mapped until the process ends, although the object goes (its name and file with it, unless
  // another process holds it): the owner's list of robust mutexes, which the kernel walks when the thread
  // ends to mark them abandoned to other processes, runs through the mapping. Nothing here touches it again,
  // so it needs no guard.
  void LastHandleClosed() { fOwnedAtClose = fOwner.load(std::memory_order_relaxed) != 0; }

 private:
  MutexObject(Parts&& parts, pthread_mutex_t* mutex) : SharedObject(std::move(parts)), fMutex(mutex) {}
  void Acquired();

  pthread_mutex_t* fMutex;
  std::atomic<pid_t> fOwner{0};  // the owning thread of this process, 0 for none
  DWORD fDepth = 0;              // its acquisitions; only the owner touches it, holding the mutex
  bool fOwnedAtClose = false;    // see LastHandleClosed
};

bool InitializeMutex(pthread_mutex_t* mutex) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  const int error = pthread_mutex_init(mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  if (error != 0) SetLastError(zzplatform::ErrorFromErrno(error));
  return error == 0;
}

// The bytes of a new, unlocked mutex, with which a mutex whose file was cut is mended.
const pthread_mutex_t& NewMutex() {
  static const pthread_mutex_t* mutex = [] {
    auto* fresh = new pthread_mutex_t;
    InitializeMutex(fresh);
    return fresh;
  }();
  return *mutex;
}

template <bool initiallyOwned>
std::shared_ptr<SharedObject> MutexObject::Make(Parts&& parts, bool created) {
  void* memory =
      mmap(nullptr, sizeof(pthread_mutex_t), PROT_READ | PROT_WRITE, MAP_SHARED, parts.fd, parts.dataOffset);
  if (memory == MAP_FAILED) {
    SetLastError(zzplatform::ErrorFromErrno(errno));
    return nullptr;
  }
  auto* mutex = static_cast<pthread_mutex_t*>(memory);
  if (created && !InitializeMutex(mutex)) {
    munmap(memory, sizeof(pthread_mutex_t));
    return nullptr;
  }
  std::shared_ptr<MutexObject> object(new MutexObject(std::move(parts), mutex));
  zzplatform::GuardMapping(mutex, sizeof(pthread_mutex_t), PROT_READ | PROT_WRITE,
                           object->FileToMend(&NewMutex(), sizeof(pthread_mutex_t)));
  if (created && initiallyOwned) object->Wait(INFINITE);
  return object;
}

void MutexObject::Acquired() {
  const auto self = static_cast<pid_t>(GetCurrentThreadId());
  // Any other owner recorded here has released the mutex or ended. Without the mutex the owner is read only
  // when the last handle closes and by a thread asking whether it is the owner (which only its own store can
  // make true), so the word needs no ordering of its own.
  if (fOwner.load(std::memory_order_relaxed) == self) {
    ++fDepth;
  } else {
    fOwner.store(self, std::memory_order_relaxed);
    fDepth = 1;
  }
}

timespec DeadlineAfter(DWORD milliseconds) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * kNanosecondsPerMillisecond;
  if (deadline.tv_nsec >= kNanosecondsPerSecond) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= kNanosecondsPerSecond;
  }
  return deadline;
}

// Takes the mutex, which another thread holds, if it is released before the monotonic deadline: 0,
// EOWNERDEAD, ETIMEDOUT or another error.
int LockBefore(pthread_mutex_t* mutex, const timespec& deadline) {
#if ZZ_THREAD_SANITIZER
  // ThreadSanitizer does not intercept pthread_mutex_clocklock: it would not see the mutex taken there, would
  // report each release of it as the release of a free mutex and check nothing that it guards. Its builds try
  // the lock instead, with pauses growing to a millisecond, until the same deadline, through the call it sees
  // (which also tells it of an abandoned mutex).
  constexpr long long kFirstPause = 10000;  // nanoseconds
  constexpr long long kLongestPause = kNanosecondsPerMillisecond;
  for (long long pause = kFirstPause;; pause = std::min(2 * pause, kLongestPause)) {
    const int result = pthread_mutex_trylock(mutex);
    if (result != EBUSY) return result;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long left = (static_cast<long long>(deadline.tv_sec) - now.tv_sec) * kNanosecondsPerSecond +
                           (deadline.tv_nsec - now.tv_nsec);
    if (left <= 0) return ETIMEDOUT;
    const timespec sleep{0, static_cast<long>(std::min(left, pause))};
    nanosleep(&sleep, nullptr);
  }
#else
  return pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
#endif
}

DWORD MutexObject::Wait(DWORD milliseconds) {
  int result = 0;
  if (milliseconds == INFINITE) {
    result = pthread_mutex_lock(fMutex);
  } else {
    // A free mutex (or one this thread owns) is taken without reading the clock.
    result = pthread_mutex_trylock(fMutex);
    if (result == EBUSY && milliseconds != 0) {
      result = LockBefore(fMutex, DeadlineAfter(milliseconds));
    }
  }
  switch (result) {
    case 0:
      Acquired();
      return WAIT_OBJECT_0;
    case EOWNERDEAD:
      // The owner ended without releasing it; as on Windows the mutex goes on working.
      pthread_mutex_consistent(fMutex);
      Acquired();
      return WAIT_ABANDONED;
    case EBUSY:
    case ETIMEDOUT:
      return WAIT_TIMEOUT;
    default:
      SetLastError(zzplatform::ErrorFromErrno(result));
      return WAIT_FAILED;
  }
}

bool MutexObject::Release() {
  const auto self = static_cast<pid_t>(GetCurrentThreadId());
  if (fOwner.load(std::memory_order_relaxed) != self) {
    SetLastError(ERROR_NOT_OWNER);
    return false;
  }
  // The owner's record is put right while the mutex is still held: the moment it is released another thread
  // may take it and record itself.
  const bool last = --fDepth == 0;
  if (last) fOwner.store(0, std::memory_order_relaxed);
  const int result = pthread_mutex_unlock(fMutex);
  if (result != 0) {
    ++fDepth;
    fOwner.store(self, std::memory_order_relaxed);
    SetLastError(zzplatform::ErrorFromErrno(result));
    return false;
  }
  return true;
}

// The object of a mutex handle: the mutex and the rights of the handle.
class MutexHandle final : public zzplatform::KernelObject {
 public:
  MutexHandle(std::shared_ptr<MutexObject> mutex, ACCESS_MASK rights) : fMutex(std::move(mutex)), fRights(rights) {}
  ~MutexHandle() override {
    if (fMutex.use_count() == 1) fMutex->LastHandleClosed();
    fMutex->HandleClosed();
  }
  MutexHandle(const MutexHandle&) = delete;
  MutexHandle& operator=(const MutexHandle&) = delete;

  MutexObject& Mutex() const { return *fMutex; }
  // Whether the handle has the rights; false with ERROR_ACCESS_DENIED otherwise.
  bool Grants(ACCESS_MASK rights) const {
    if ((fRights & rights) == rights) return true;
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }

 private:
  std::shared_ptr<MutexObject> fMutex;
  ACCESS_MASK fRights;
};

HANDLE AddMutexHandle(const std::shared_ptr<SharedObject>& object, ACCESS_MASK rights) {
  return zzplatform::AddHandle(
      std::make_shared<MutexHandle>(std::static_pointer_cast<MutexObject>(object), rights));
}

}  // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES mutexAttributes, BOOL initialOwner, LPCSTR name) {
  ObjectFacts facts{ObjectKind::kMutex, 0, sizeof(pthread_mutex_t), {}};
  if (!zzplatform::ObjectAccessList::FromAttributes(mutexAttributes, facts.access)) return nullptr;
  bool existed = false;
  const std::shared_ptr<SharedObject> mutex = zzplatform::CreateSharedObject(
      name, facts, MUTEX_ALL_ACCESS, kMutexRights,
      initialOwner ? &MutexObject::Make<true> : &MutexObject::Make<false>, existed);
  if (mutex == nullptr) return nullptr;
  const HANDLE handle = AddMutexHandle(mutex, MUTEX_ALL_ACCESS);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

HANDLE OpenMutexA(DWORD desiredAccess, BOOL /*inheritHandle*/, LPCSTR name) {
  const std::shared_ptr<SharedObject> mutex = zzplatform::OpenSharedObject(
      name, ObjectKind::kMutex, desiredAccess, kMutexRights, &MutexObject::Make<false>);
  if (mutex == nullptr) return nullptr;
  return AddMutexHandle(mutex, zzplatform::MapGenericRights(desiredAccess, kMutexRights));
}

BOOL ReleaseMutex(HANDLE mutex) {
  // Microsoft documents MUTEX_MODIFY_STATE as reserved: releasing asks for no right (nor does Wine).
  const zzplatform::PinnedHandle<MutexHandle> handle(mutex);
  if (!handle) return FALSE;
  return handle->Mutex().Release() ? TRUE : FALSE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  {
    // A mutex that is free or this thread's is taken at once, through the handle pinned for the step; only a
    // wait that may block holds the object by a reference of its own (a pin is never held while blocking).
    const zzplatform::PinnedHandle<MutexHandle> pinned(handle);
    if (pinned) {
      if (!pinned->Grants(SYNCHRONIZE)) return WAIT_FAILED;
      const DWORD result = pinned->Mutex().Wait(0);
      if (result != WAIT_TIMEOUT || milliseconds == 0) return result;
    }
  }
  const auto mutex = zzplatform::FindHandle<MutexHandle>(handle);
  if (mutex == nullptr) {
    // The rights of a section never hold SYNCHRONIZE, which a wait asks for first.
    if (zzplatform::IsSectionHandle(handle)) SetLastError(ERROR_ACCESS_DENIED);
    return WAIT_FAILED;
  }
  if (!mutex->Grants(SYNCHRONIZE)) return WAIT_FAILED;
  return mutex->Mutex().Wait(milliseconds);
}
