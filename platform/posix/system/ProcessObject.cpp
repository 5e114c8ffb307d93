#include "platform/posix/system/ProcessObject.h"

#include <poll.h>
#include <unistd.h>

#include "platform/WinProcess.h"
#include "platform/posix/system/ProcessRecords.h"

namespace zzplatform {

ProcessObject::ProcessObject(DWORD id, DWORD access, int pidfd) : fId(id), fAccess(access), fPidfd(pidfd) {}

ProcessObject::~ProcessObject() {
  if (fPidfd >= 0) close(fPidfd);
}

// A pidfd becomes readable when its process ends.
bool ProcessObject::HasEnded() const {
  if (fPidfd < 0) return false;
  pollfd ended{fPidfd, POLLIN, 0};
  return poll(&ended, 1, 0) != 0;
}

bool ProcessObject::ReadImagePath(std::string& path) const {
  // Asked after reading: had the process ended meanwhile, its id might have named another process.
  return zzplatform::ReadImagePath(fId, path) && !HasEnded();
}

std::shared_ptr<ProcessObject> FindProcess(HANDLE process) {
  if (process == GetCurrentProcess()) return std::make_shared<ProcessObject>(getpid(), ~DWORD{0}, -1);
  return FindHandle<ProcessObject>(process);
}

}  // namespace zzplatform
