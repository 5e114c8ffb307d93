// Lock files: a file on disk whose open handle is the lock. A shared lock (mode 1) admits other shared
// holders, an exclusive lock (mode 2) admits nobody; the operating system enforces this through the sharing
// mode of the open handle, between processes too, and drops the lock when its process ends. Contention is no
// error: Lock answers false and the caller retries or gives up. The lock file itself stays on disk.
#pragma once

#include <cstdint>
#include <memory>

#include "core/files/GPathName.h"
#include "core/memory/GNonCopyable.h"

enum GLockMode : uint32_t {
  kLockNone = 0,
  kLockShared = 1,
  kLockExclusive = 2,
};

// The lock of one lock file as the framework sees it.
class GLockFileImp : public GNonCopyable {
 public:
  // The platform's lock file for path.
  static std::unique_ptr<GLockFileImp> Create(const GPathName& path);

  virtual ~GLockFileImp() = default;
  // Takes the lock in mode (kLockShared or kLockExclusive); false when another holder prevents it, or for a
  // lock already held in another mode. Errors of the lock file itself, which waiting would not end (it cannot
  // be created or opened: no access, a folder or a dangling link in its place), throw kErrorCouldNotLock
  // ("Internal error. Could not lock.") with the system's reason.
  virtual bool Lock(uint32_t mode) = 0;
  // Gives the lock up; false when no lock was held.
  virtual bool Unlock() = 0;
  virtual bool IsLocked(uint32_t mode) const { return fState == mode; }
  virtual const GPathName& GetPathName() const { return fPath; }

 protected:
  explicit GLockFileImp(const GPathName& path) : fPath(path) {}

  GPathName fPath;
  uint32_t fState = kLockNone;
};

// The Windows lock file: the lock is a handle of the file opened with the sharing mode of the lock.
class PWinLockFileImp : public GLockFileImp {
 public:
  explicit PWinLockFileImp(const GPathName& path) : GLockFileImp(path) {}
  ~PWinLockFileImp() override;

  bool Lock(uint32_t mode) override;
  bool Unlock() override;

 private:
  void* fHandle = nullptr;  // the platform handle (HANDLE) of the open lock file; null while unlocked
};
