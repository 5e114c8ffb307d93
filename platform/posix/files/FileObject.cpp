#include "platform/posix/files/FileObject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/posix/files/FileEntry.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/files/ShareModes.h"

namespace zzplatform {
namespace {

// The flag bits of flagsAndAttributes (the attribute bits are below them) and the flags supported.
constexpr DWORD kFlagBits = 0xFFFF0000u;
constexpr DWORD kSupportedFlags = FILE_FLAG_WRITE_THROUGH | FILE_FLAG_RANDOM_ACCESS |
                                  FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// The file rights that generic rights stand for. CreateFileW always adds the right to read attributes.
DWORD MapGenericAccess(DWORD access) {
  if ((access & (GENERIC_READ | GENERIC_ALL)) != 0) access |= FILE_READ_DATA;
  if ((access & (GENERIC_WRITE | GENERIC_ALL)) != 0) {
    access |= FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES;
  }
  if ((access & (GENERIC_EXECUTE | GENERIC_ALL)) != 0) access |= FILE_EXECUTE;
  if ((access & GENERIC_ALL) != 0) access |= DELETE;
  return access | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
}

// Whether the disposition and flags are ones CreateFileW knows; truncating needs write access.
bool IsValidRequest(const OpenRequest& request) {
  const DWORD disposition = request.disposition;
  const DWORD flags = request.flagsAndAttributes & kFlagBits;
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING || (flags & ~kSupportedFlags) != 0)
    return false;
  return disposition != TRUNCATE_EXISTING || (MapGenericAccess(request.access) & FILE_WRITE_DATA) != 0;
}

std::shared_ptr<FileObject> Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// How the descriptor of a file handle was opened: for share modes it must be lockable, which needs it
// open for reading or writing.
enum class DescriptorMode { kReadable, kWriteOnly, kPathOnly };

// Opens a descriptor with the modes that access needs; a descriptor that does not have to transfer data
// falls back to the modes that permissions allow.
int OpenDescriptor(const std::string& path, int flags, bool read, bool write, mode_t mode,
                   DescriptorMode& descriptorMode) {
  flags |= O_CLOEXEC | O_NONBLOCK;
  descriptorMode = DescriptorMode::kReadable;
  if (write) {
    int fd = open(path.c_str(), flags | O_RDWR, mode);
    if (fd >= 0 || errno != EACCES || read) return fd;
    descriptorMode = DescriptorMode::kWriteOnly;
    return open(path.c_str(), flags | O_WRONLY, mode);
  }
  int fd = open(path.c_str(), flags | O_RDONLY, mode);
  if (fd >= 0 || errno != EACCES || read || (flags & O_CREAT) != 0) return fd;
  descriptorMode = DescriptorMode::kPathOnly;
  return open(path.c_str(), (flags & ~O_NONBLOCK) | O_PATH);
}

std::shared_ptr<FileObject> OpenFolder(const std::string& path, DWORD access, const OpenRequest& request) {
  if ((request.flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) == 0 ||
      request.disposition == CREATE_ALWAYS || request.disposition == TRUNCATE_EXISTING) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(ErrorFromErrno(errno, path));
  return std::make_shared<FileObject>(fd, access, FileObject::Kind::kFolder, path);
}

std::shared_ptr<FileObject> OpenShortcut(const std::string& path, DWORD access, bool transfersData) {
  if (transfersData) return Fail(ERROR_ACCESS_DENIED);
  const int fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Fail(ErrorFromErrno(errno, path));
  return std::make_shared<FileObject>(fd, access, FileObject::Kind::kShortcut, path);
}

// The rules of Windows for opening a file that exists: read-only files refuse writing and deleting, and
// replacing a hidden file requires asking for the hidden attribute.
DWORD CheckExistingFile(const FileEntry& entry, DWORD access, const OpenRequest& request, bool truncates) {
  if (request.disposition == CREATE_NEW) return ERROR_FILE_EXISTS;
  const bool changes = (access & (FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE)) != 0 || truncates;
  if ((entry.attributes & FILE_ATTRIBUTE_READONLY) != 0 && changes) return ERROR_ACCESS_DENIED;
  if (request.disposition == CREATE_ALWAYS && (entry.attributes & FILE_ATTRIBUTE_HIDDEN) != 0 &&
      (request.flagsAndAttributes & FILE_ATTRIBUTE_HIDDEN) == 0) {
    return ERROR_ACCESS_DENIED;
  }
  return ERROR_SUCCESS;
}

// Completes the open of a file descriptor: the share modes, truncation, the read-only attribute asked for
// and the last error of the dispositions that report whether the file existed.
std::shared_ptr<FileObject> CompleteOpen(int fd, DescriptorMode descriptorMode, DWORD access,
                                         const OpenRequest& request, const std::string& path, bool existed) {
  auto file = std::make_shared<FileObject>(fd, access, FileObject::Kind::kFile, path);
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  const unsigned accessKinds = ShareKindsOfAccess(access);
  if (accessKinds != 0 && descriptorMode != DescriptorMode::kPathOnly) {
    const DWORD error = ClaimShareAccess(fd, descriptorMode == DescriptorMode::kReadable, accessKinds,
                                         ShareKindsDenied(request.shareMode));
    if (error != ERROR_SUCCESS) return Fail(error);
  }
  const DWORD disposition = request.disposition;
  if (existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) &&
      ftruncate(fd, 0) != 0) {
    return Fail(ErrorFromErrno(errno));
  }
  if (existed && disposition == CREATE_ALWAYS &&
      (request.flagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    fchmod(fd, status.st_mode & ~kWriteBits);
  }
  if (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS) {
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  }
  return file;
}

}  // namespace

FileObject::FileObject(int fd, DWORD access, Kind kind, std::string path)
    : fFd(fd), fAccess(access), fKind(kind), fPath(std::move(path)) {}

FileObject::~FileObject() {
  // The last handle of a file deleted while it was open takes its name along.
  if (fKind == Kind::kFile) FinishPendingDelete(fFd, fPath);
  close(fFd);
}

std::shared_ptr<FileObject> OpenNullDevice(const OpenRequest& request) {
  if (!IsValidRequest(request)) return Fail(ERROR_INVALID_PARAMETER);
  const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (fd < 0) return Fail(ErrorFromErrno(errno));
  SetLastError(ERROR_SUCCESS);
  return std::make_shared<FileObject>(fd, MapGenericAccess(request.access), FileObject::Kind::kNullDevice,
                                      "/dev/null");
}

std::shared_ptr<FileObject> OpenFileObject(const std::string& posixPath, const OpenRequest& request,
                                           bool& existed) {
  if (!IsValidRequest(request)) return Fail(ERROR_INVALID_PARAMETER);
  const DWORD disposition = request.disposition;
  const DWORD flags = request.flagsAndAttributes & kFlagBits;
  const DWORD access = MapGenericAccess(request.access);
  const bool read = (access & (FILE_READ_DATA | FILE_EXECUTE)) != 0;
  const bool write = (access & (FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
  const bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
  const bool makeReadOnly = (request.flagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  const std::string name(NameOf(posixPath));

  // A file created by someone else between the look and the creation is looked at again.
  for (int attempt = 0;; ++attempt) {
    FileEntry entry;
    // Opening a link reaches its target, whose kind and read-only attribute count.
    existed = ReadFileEntry(AT_FDCWD, posixPath, name, entry, LinkView::kTarget);
    // A file marked for deletion cannot be opened again; the mark of a process that died with the file open
    // is finished here.
    if (existed && entry.deletePending && FinishPendingDelete(-1, posixPath)) {
      existed = ReadFileEntry(AT_FDCWD, posixPath, name, entry, LinkView::kTarget);
    }
    if (!existed && errno != ENOENT) return Fail(ErrorFromErrno(errno, posixPath));
    if (!existed && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING)) {
      return Fail(ErrorFromErrno(ENOENT, posixPath));
    }
    if (existed && (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      if (disposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);
      return OpenFolder(posixPath, access, request);
    }
    if (existed && entry.deletePending)
      return Fail(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
    if (existed) {
      const DWORD error = CheckExistingFile(entry, access, request, truncates);
      if (error != ERROR_SUCCESS) return Fail(error);
      if (entry.isShortcut) return OpenShortcut(posixPath, access, read || write || truncates);
    }
    int openFlags = (flags & FILE_FLAG_WRITE_THROUGH) != 0 ? O_DSYNC : 0;
    if (!existed) openFlags |= O_CREAT | O_EXCL;
    const mode_t mode = makeReadOnly ? kNewFileMode & ~kWriteBits : kNewFileMode;
    DescriptorMode descriptorMode;
    const int fd = OpenDescriptor(posixPath, openFlags, read, write || truncates, mode, descriptorMode);
    if (fd < 0 && errno == EEXIST && !existed && attempt == 0) continue;
    if (fd < 0) return Fail(ErrorFromErrno(errno, posixPath));
    return CompleteOpen(fd, descriptorMode, access, request, posixPath, existed);
  }
}

}  // namespace zzplatform
