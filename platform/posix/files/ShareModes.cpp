#include "platform/posix/files/ShareModes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/WinError.h"
#include "platform/WinFile.h"
#include "platform/posix/files/FileEntry.h"
#include "platform/posix/files/PathMapping.h"

namespace zzplatform {
namespace {

// The lock ranges lie at 2^62 and above, where no file has data. There are six: one per share kind for the
// handles that have that access, and one per share kind for the handles that deny it. Within a range every
// handle locks a byte of its own, so that recording never conflicts and a descriptor opened for writing only
// can record with a write lock.
constexpr off_t kLockBase = static_cast<off_t>(1) << 62;
constexpr int kHandleIdBits = 42;
constexpr off_t kRangeLength = static_cast<off_t>(1) << kHandleIdBits;
constexpr unsigned kShareKinds[] = {kShareKindRead, kShareKindWrite, kShareKindDelete};
constexpr int kRecordAttempts = 8;
// How long a new handle waits for the guard of its file: 1000 pauses of 1 ms.
constexpr int kGuardAttempts = 1000;
constexpr std::chrono::milliseconds kGuardPause{1};

off_t RangeStart(unsigned kind, bool denied) {
  const int index = (kind == kShareKindRead ? 0 : kind == kShareKindWrite ? 1 : 2) + (denied ? 3 : 0);
  return kLockBase + index * kRangeLength;
}

// A byte offset of a handle's own within a range: the process id and a counter. A process id has at most 22
// bits, so ids repeat only after a million handles of one process.
off_t NewHandleId() {
  static std::atomic<uint32_t> counter{0};
  const uint64_t id = (static_cast<uint64_t>(getpid()) << 20) | (counter.fetch_add(1) & 0xFFFFF);
  return static_cast<off_t>(id & (kRangeLength - 1));
}

// Whether a descriptor of the file other than fd holds a lock in the range of kind.
DWORD IsRangeLocked(int fd, unsigned kind, bool denied, bool& locked) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = RangeStart(kind, denied);
  probe.l_len = kRangeLength;
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return ErrorFromErrno(errno);
  locked = probe.l_type != F_UNLCK;
  return ERROR_SUCCESS;
}

int SetLock(int fd, short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return fcntl(fd, F_OFD_SETLK, &lock);
}

// Records the kinds in the ranges under one handle id; false with errno set when a byte is taken (EAGAIN:
// the id of a handle still open) or the lock fails.
bool RecordKinds(int fd, short type, off_t id, unsigned accessKinds, unsigned deniedKinds) {
  for (const unsigned kind : kShareKinds) {
    if ((accessKinds & kind) != 0 && SetLock(fd, type, RangeStart(kind, false) + id, 1) != 0) return false;
    if ((deniedKinds & kind) != 0 && SetLock(fd, type, RangeStart(kind, true) + id, 1) != 0) return false;
  }
  return true;
}

// The kinds a probe denies to find whether any other handle holds the file open.
constexpr unsigned kEveryKind = kShareKindRead | kShareKindWrite | kShareKindDelete;

}  // namespace

unsigned ShareKindsOfAccess(DWORD access) {
  unsigned kinds = 0;
  if ((access & (FILE_READ_DATA | FILE_EXECUTE)) != 0) kinds |= kShareKindRead;
  if ((access & (FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0) kinds |= kShareKindWrite;
  if ((access & DELETE) != 0) kinds |= kShareKindDelete;
  return kinds;
}

unsigned ShareKindsDenied(DWORD shareMode) {
  unsigned kinds = 0;
  if ((shareMode & FILE_SHARE_READ) == 0) kinds |= kShareKindRead;
  if ((shareMode & FILE_SHARE_WRITE) == 0) kinds |= kShareKindWrite;
  if ((shareMode & FILE_SHARE_DELETE) == 0) kinds |= kShareKindDelete;
  return kinds;
}

ShareGuard::ShareGuard(int fd) : fFd(fd), fError(ERROR_SUCCESS) {
  // Handles hold the guard for a few system calls only. A process that holds an flock of its own on the
  // file for longer makes the open fail as a file in use, instead of hanging.
  for (int attempt = 0; attempt < kGuardAttempts; ++attempt) {
    if (flock(fFd, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      fError = ErrorFromErrno(errno);
      return;
    }
    std::this_thread::sleep_for(kGuardPause);
  }
  fError = ERROR_SHARING_VIOLATION;
}

ShareGuard::~ShareGuard() {
  if (fError == ERROR_SUCCESS) flock(fFd, LOCK_UN);
}

DWORD CheckShareAccess(int fd, unsigned accessKinds, unsigned deniedKinds) {
  for (const unsigned kind : kShareKinds) {
    // A kind this handle asks for must not be denied by another; a kind it denies must not be held by one.
    for (const bool denied : {false, true}) {
      if (((denied ? deniedKinds : accessKinds) & kind) == 0) continue;
      bool locked = false;
      const DWORD error = IsRangeLocked(fd, kind, !denied, locked);
      if (error != ERROR_SUCCESS) return error;
      if (locked) return ERROR_SHARING_VIOLATION;
    }
  }
  return ERROR_SUCCESS;
}

DWORD ClaimShareAccess(int fd, bool readable, unsigned accessKinds, unsigned deniedKinds) {
  const ShareGuard guard(fd);
  if (guard.Error() != ERROR_SUCCESS) return guard.Error();
  const DWORD error = CheckShareAccess(fd, accessKinds, deniedKinds);
  if (error != ERROR_SUCCESS) return error;
  // A read lock needs a descriptor open for reading, a write lock one open for writing.
  const short type = readable ? F_RDLCK : F_WRLCK;
  for (int attempt = 0; attempt < kRecordAttempts; ++attempt) {
    if (RecordKinds(fd, type, NewHandleId(), accessKinds, deniedKinds)) return ERROR_SUCCESS;
    const int failure = errno;
    SetLock(fd, F_UNLCK, kLockBase, 0);
    if (failure != EAGAIN) return ErrorFromErrno(failure);
  }
  return ERROR_SHARING_VIOLATION;
}

DWORD DeleteOrMarkPending(int fd, const std::string& path) {
  if (fd >= 0 && CheckShareAccess(fd, 0, kEveryKind) != ERROR_SUCCESS) {
    struct stat status;
    if (fstat(fd, &status) != 0 || fchmod(fd, (status.st_mode & 07777) | S_ISVTX) != 0)
      return ErrorFromErrno(errno);
    return ERROR_SUCCESS;
  }
  return unlink(path.c_str()) == 0 ? ERROR_SUCCESS : ErrorFromErrno(errno, path);
}

bool FinishPendingDelete(int fd, const std::string& path) {
  const int own = fd < 0 ? open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC) : -1;
  const int file = fd < 0 ? own : fd;
  bool gone = false;
  struct stat status;
  struct stat named;
  if (file >= 0 && fstat(file, &status) == 0 && IsDeletePending(status.st_mode)) {
    const ShareGuard guard(file);
    const bool held =
        guard.Error() != ERROR_SUCCESS || CheckShareAccess(file, 0, kEveryKind) != ERROR_SUCCESS;
    const bool sameFile =
        lstat(path.c_str(), &named) == 0 && named.st_dev == status.st_dev && named.st_ino == status.st_ino;
    gone = !held && sameFile && unlink(path.c_str()) == 0;
  }
  if (own >= 0) close(own);
  return gone;
}

}  // namespace zzplatform
