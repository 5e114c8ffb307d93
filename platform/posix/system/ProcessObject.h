// The object of a process handle: the process, held by a pidfd so that its id cannot come to stand for a
// later process, and the rights the handle was opened with. The current-process pseudo handle stands for
// this process with every right.
#pragma once

#include <memory>
#include <string>

#include "platform/WinTypes.h"
#include "platform/posix/kernel/HandleTable.h"

namespace zzplatform {

class ProcessObject : public KernelObject {
 public:
  // Takes over the pidfd (-1 for the calling process, which cannot end while it asks).
  ProcessObject(DWORD id, DWORD access, int pidfd);
  ~ProcessObject() override;
  ProcessObject(const ProcessObject&) = delete;
  ProcessObject& operator=(const ProcessObject&) = delete;

  DWORD Id() const { return fId; }
  bool HasAnyRight(DWORD rights) const { return (fAccess & rights) != 0; }
  bool HasAllRights(DWORD rights) const { return (fAccess & rights) == rights; }
  bool HasEnded() const;
  // The POSIX path of the executable while the process runs; false when it has ended.
  bool ReadImagePath(std::string& path) const;

 private:
  DWORD fId;
  DWORD fAccess;
  int fPidfd;
};

// The process of a handle (or of the pseudo handle); null with the last error ERROR_INVALID_HANDLE when the
// handle stands for no process.
std::shared_ptr<ProcessObject> FindProcess(HANDLE process);

}  // namespace zzplatform
