// Share modes of open files, enforced between all handles of a file in every process, as Windows does.
//
// Each handle that takes part (one with read, write or delete access) records its access kinds and the kinds
// its share mode denies as open file description locks (F_OFD_SETLK) on its own descriptor of the file, one
// byte per handle in a range per kind, far beyond any data. A new handle may open the file when no recorded
// handle denies a kind it asks for and no recorded handle has a kind it denies; the ranges are probed with
// F_OFD_GETLK. An exclusive flock on the file makes probing and recording one step between processes. The
// kernel drops both kinds of lock when the descriptor is closed or its process dies, so a crashed process
// leaves no share mode behind. See platform/README.md.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace zzplatform {

// The kinds of access that share modes govern, as a bit mask of these values.
enum ShareKind : unsigned {
  kShareKindRead = 1,
  kShareKindWrite = 2,
  kShareKindDelete = 4,
};

// The share kinds of a file access mask (FILE_READ_DATA and FILE_EXECUTE read, FILE_WRITE_DATA and
// FILE_APPEND_DATA write, DELETE delete).
unsigned ShareKindsOfAccess(DWORD access);
// The share kinds a share mode (FILE_SHARE_*) denies.
unsigned ShareKindsDenied(DWORD shareMode);

// Serialises the share-mode checks of one file across handles and processes while it lives.
class ShareGuard {
 public:
  explicit ShareGuard(int fd);
  ~ShareGuard();
  ShareGuard(const ShareGuard&) = delete;
  ShareGuard& operator=(const ShareGuard&) = delete;

  // ERROR_SUCCESS when the guard is held, else the Windows error of the failed lock.
  DWORD Error() const { return fError; }

 private:
  int fFd;
  DWORD fError;
};

// Under a ShareGuard: whether the other handles of the file admit a handle with these kinds of access that
// denies these kinds. Answers ERROR_SUCCESS or ERROR_SHARING_VIOLATION (or the error of a failed probe).
DWORD CheckShareAccess(int fd, unsigned accessKinds, unsigned deniedKinds);

// Checks and records a new handle's access and share mode on its descriptor fd (readable says whether fd
// was opened for reading). Answers ERROR_SUCCESS, ERROR_SHARING_VIOLATION, or the error of a failed lock.
DWORD ClaimShareAccess(int fd, bool readable, unsigned accessKinds, unsigned deniedKinds);

// A file deleted while other handles hold it open (all of them sharing delete) keeps its name until the last
// of them closes, as Windows marks a file for deletion on close (IsDeletePending in FileEntry.h).

// Under a ShareGuard on fd, a descriptor of the file at path: removes the name, or marks the file when
// other handles hold it open. Answers a Windows error.
DWORD DeleteOrMarkPending(int fd, const std::string& path);

// Removes the name of a file marked for deletion (at path, when it still names the file of fd; fd -1 opens
// the file at path) once no handle but fd's holds it open. Answers whether the name is gone. Called by the
// last handle as it closes, and by whoever meets the mark of a process that died with the file open.
bool FinishPendingDelete(int fd, const std::string& path);

}  // namespace zzplatform
