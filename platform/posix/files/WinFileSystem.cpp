// File-system calls on POSIX: attributes, folders, deleting, copying and moving. Windows' rules that POSIX
// lacks are checked first: read-only files and folders cannot be deleted or replaced, and a file that an open
// handle does not share for deleting cannot be deleted or renamed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/WinFile.h"
#include "platform/posix/files/FileEntry.h"
#include "platform/posix/files/FileObject.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/files/ShareModes.h"
#include "platform/posix/shell/Shortcuts.h"

using zzplatform::ErrorFromErrno;
using zzplatform::FileEntry;
using zzplatform::PathKind;

namespace {

constexpr size_t kCopyChunk = 1 << 16;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL Succeed(DWORD error) { return error == ERROR_SUCCESS ? TRUE : Fail(error); }

bool ReadEntry(const std::string& path, FileEntry& entry) {
  return zzplatform::ReadFileEntry(AT_FDCWD, path, zzplatform::NameOf(path), entry);
}

// As ReadEntry for a caller that reports the entry: a file marked for deletion is still there while a
// handle holds it open; the mark of a process that died with the file open is finished here.
bool ReadExistingEntry(const std::string& path, FileEntry& entry) {
  if (!ReadEntry(path, entry)) return false;
  if (!entry.deletePending || !zzplatform::FinishPendingDelete(-1, path)) return true;
  errno = ENOENT;
  return false;
}

// A symbolic link (no shortcut) to a folder: Windows' directory link, which RemoveDirectoryW removes and
// DeleteFileW refuses as a folder.
bool IsFolderLink(const std::string& path) {
  constexpr DWORD kFolderLink = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
  FileEntry entry;
  return ReadEntry(path, entry) && (entry.attributes & kFolderLink) == kFolderLink;
}

// Runs action (which answers a Windows error) while no other handle of the file at path can be opened, once
// the open handles admit a handle with the share kinds accessKinds that denies deniedKinds; otherwise
// answers error. The action is given the descriptor the guard is held on. Files that cannot be opened here
// (links, files without read permission) cannot be held open by a handle that shares nothing either, so
// action runs at once, given -1.
template <typename Action>
DWORD WithShareAccess(const std::string& path, unsigned accessKinds, unsigned deniedKinds, DWORD error,
                      Action action) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return action(fd);
  DWORD result;
  {
    const zzplatform::ShareGuard guard(fd);
    result = guard.Error();
    if (result == ERROR_SUCCESS) result = zzplatform::CheckShareAccess(fd, accessKinds, deniedKinds);
    if (result == ERROR_SHARING_VIOLATION) result = error;
    if (result == ERROR_SUCCESS) result = action(fd);
  }
  close(fd);
  return result;
}

// As WithShareAccess, once no open handle denies deleting the file.
template <typename Action>
DWORD WithDeleteAccess(const std::string& path, DWORD error, Action action) {
  return WithShareAccess(path, zzplatform::kShareKindDelete, 0, error, action);
}

DWORD SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno);
  const DWORD error = fsync(fd) == 0 ? ERROR_SUCCESS : ErrorFromErrno(errno);
  close(fd);
  return error;
}

// Windows refuses to replace a file that is read-only or hidden, and a folder.
DWORD CheckReplaceable(const FileEntry& entry) {
  const DWORD protectedBits = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  return (entry.attributes & protectedBits) != 0 ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

// The security descriptor of the layer, as GetFileSecurityW stores it in the caller's buffer and
// SetFileSecurityW applies it: the permission bits stand for the access list, the group id for the primary
// group. Callers only pass it on; the owner cannot be given away, as on Windows without privileges.
struct FileSecurity {
  SECURITY_INFORMATION parts;  // what it holds
  mode_t permissions;
  gid_t group;
};
constexpr mode_t kPermissionBits = 0777;

bool IsSupportedSecurityInformation(SECURITY_INFORMATION information) {
  return information != 0 &&
         (information & ~static_cast<SECURITY_INFORMATION>(GROUP_SECURITY_INFORMATION |
                                                            DACL_SECURITY_INFORMATION)) == 0;
}

DWORD CopyShortcut(const std::string& source, const std::string& destination) {
  std::string target;
  if (!zzplatform::ReadShortcut(source, target) || !zzplatform::WriteShortcut(target, destination)) {
    return ErrorFromErrno(errno, destination);
  }
  return ERROR_SUCCESS;
}

// Copies the data of one open file into another.
DWORD CopyData(int from, int to) {
  std::vector<char> chunk(kCopyChunk);
  for (;;) {
    const ssize_t count = read(from, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return ErrorFromErrno(errno);
    if (count == 0) return ERROR_SUCCESS;
    for (ssize_t written = 0; written < count;) {
      const ssize_t part = write(to, chunk.data() + written, count - written);
      if (part < 0 && errno == EINTR) continue;
      if (part < 0) return ErrorFromErrno(errno);
      written += part;
    }
  }
}

// Copies a file's data, permissions (so also its read-only attribute) and last write time, as CopyFileW does.
DWORD CopyFileContents(const std::string& source, const std::string& destination, bool failIfExists) {
  bool existed = false;
  zzplatform::OpenRequest reading;
  reading.access = GENERIC_READ;
  reading.shareMode = FILE_SHARE_READ | FILE_SHARE_DELETE;
  reading.disposition = OPEN_EXISTING;
  const auto from = zzplatform::OpenFileObject(source, reading, existed);
  if (from == nullptr) return GetLastError();
  zzplatform::OpenRequest writing;
  writing.access = GENERIC_WRITE | DELETE;
  writing.disposition = failIfExists ? CREATE_NEW : CREATE_ALWAYS;
  writing.flagsAndAttributes = FILE_ATTRIBUTE_NORMAL;
  const auto to = zzplatform::OpenFileObject(destination, writing, existed);
  if (to == nullptr) return GetLastError();

  struct stat status;
  DWORD error = fstat(from->Fd(), &status) == 0 ? CopyData(from->Fd(), to->Fd()) : ErrorFromErrno(errno);
  if (error == ERROR_SUCCESS) {
    const timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
    if (futimens(to->Fd(), times) != 0 || fchmod(to->Fd(), status.st_mode & 07777) != 0) {
      error = ErrorFromErrno(errno);
    }
  }
  // A copy that failed half-way is not left behind.
  if (error != ERROR_SUCCESS) unlink(destination.c_str());
  return error;
}

// The POSIX path of an entry whose attributes are asked for, or an empty path and the entry of a device
// that a reserved name stands for: Windows describes every such device as a file to archive, without times
// or size.
bool ToPathOrDevice(LPCWSTR fileName, std::string& path, FileEntry& device) {
  zzplatform::ReservedDevice reserved;
  if (zzplatform::ToPosixPath(fileName, PathKind::kFile, path, reserved)) return true;
  if (reserved == zzplatform::ReservedDevice::kNone) return false;
  path.clear();
  device = FileEntry();
  device.attributes = FILE_ATTRIBUTE_ARCHIVE;
  return true;
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR fileName) {
  std::string path;
  FileEntry entry;
  if (!ToPathOrDevice(fileName, path, entry)) return INVALID_FILE_ATTRIBUTES;
  if (path.empty()) return entry.attributes;
  if (!ReadExistingEntry(path, entry)) {
    SetLastError(ErrorFromErrno(errno, path));
    return INVALID_FILE_ATTRIBUTES;
  }
  return entry.attributes;
}

BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS infoLevelId, LPVOID fileInformation) {
  if (infoLevelId != GetFileExInfoStandard || fileInformation == nullptr)
    return Fail(ERROR_INVALID_PARAMETER);
  std::string path;
  FileEntry entry;
  if (!ToPathOrDevice(fileName, path, entry)) return FALSE;
  if (!path.empty() && !ReadExistingEntry(path, entry)) return Fail(ErrorFromErrno(errno, path));
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(fileInformation);
  data->dwFileAttributes = entry.attributes;
  data->ftCreationTime = entry.creationTime;
  data->ftLastAccessTime = entry.lastAccessTime;
  data->ftLastWriteTime = entry.lastWriteTime;
  data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(entry.size);
  return TRUE;
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD fileAttributes) {
  std::string path;
  if (!zzplatform::ToPosixPath(fileName, PathKind::kFile, path)) return FALSE;
  FileEntry entry;
  struct stat status;
  if (!ReadEntry(path, entry)) return Fail(ErrorFromErrno(errno, path));
  // A shortcut has no permissions of its own; hidden follows the name; the others have no POSIX meaning.
  if (entry.isShortcut) return TRUE;
  if (stat(path.c_str(), &status) != 0) return Fail(ErrorFromErrno(errno, path));
  mode_t mode = status.st_mode & 07777;
  if ((fileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else if (zzplatform::IsReadOnlyMode(mode)) {
    mode |= S_IWUSR;
  }
  if (chmod(path.c_str(), mode) != 0) return Fail(ErrorFromErrno(errno, path));
  return TRUE;
}

BOOL GetFileSecurityW(LPCWSTR fileName, SECURITY_INFORMATION requestedInformation,
                      PSECURITY_DESCRIPTOR securityDescriptor, DWORD length, LPDWORD lengthNeeded) {
  if (!IsSupportedSecurityInformation(requestedInformation) || lengthNeeded == nullptr) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  std::string path;
  if (!zzplatform::ToPosixPath(fileName, PathKind::kFile, path)) return FALSE;
  FileEntry entry;
  struct stat status;
  if (!ReadEntry(path, entry)) return Fail(ErrorFromErrno(errno, path));
  // A shortcut is a file of its own: its security is that of the link.
  if ((entry.isShortcut ? lstat(path.c_str(), &status) : stat(path.c_str(), &status)) != 0) {
    return Fail(ErrorFromErrno(errno, path));
  }
  *lengthNeeded = sizeof(FileSecurity);
  if (securityDescriptor == nullptr || length < sizeof(FileSecurity)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  const FileSecurity security = {requestedInformation, status.st_mode & kPermissionBits, status.st_gid};
  std::memcpy(securityDescriptor, &security, sizeof(security));  // the caller's buffer need not be aligned
  return TRUE;
}

BOOL SetFileSecurityW(LPCWSTR fileName, SECURITY_INFORMATION securityInformation,
                      PSECURITY_DESCRIPTOR securityDescriptor) {
  if (!IsSupportedSecurityInformation(securityInformation) || securityDescriptor == nullptr) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  FileSecurity security;
  std::memcpy(&security, securityDescriptor, sizeof(security));
  if ((security.parts & securityInformation) != securityInformation) return Fail(ERROR_INVALID_PARAMETER);
  std::string path;
  if (!zzplatform::ToPosixPath(fileName, PathKind::kFile, path)) return FALSE;
  FileEntry entry;
  if (!ReadEntry(path, entry)) return Fail(ErrorFromErrno(errno, path));
  // A shortcut's link has no permissions that could be changed: as SetFileAttributesW, nothing changes.
  if (entry.isShortcut) return TRUE;
  const bool setsGroup = (securityInformation & GROUP_SECURITY_INFORMATION) != 0;
  const bool setsPermissions = (securityInformation & DACL_SECURITY_INFORMATION) != 0;
  if (setsGroup && chown(path.c_str(), static_cast<uid_t>(-1), security.group) != 0) {
    return Fail(ErrorFromErrno(errno, path));
  }
  if (!setsPermissions) return TRUE;
  // The access list's group entry names the descriptor's group: a file of another group gets no group
  // access from it, so giving only the access list never opens a file to a group it did not admit.
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return Fail(ErrorFromErrno(errno, path));
  const mode_t permissions = status.st_gid == security.group ? security.permissions
                                                              : security.permissions & ~static_cast<mode_t>(S_IRWXG);
  if (chmod(path.c_str(), permissions) != 0) return Fail(ErrorFromErrno(errno, path));
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES /*securityAttributes*/) {
  std::string path;
  if (!zzplatform::ToPosixPath(pathName, PathKind::kNewFolder, path)) return FALSE;
  if (mkdir(path.c_str(), zzplatform::kNewFolderMode) == 0) return TRUE;
  return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno, path));
}

BOOL RemoveDirectoryW(LPCWSTR pathName) {
  std::string path;
  if (!zzplatform::ToPosixPath(pathName, PathKind::kFile, path)) return FALSE;
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return Fail(ErrorFromErrno(errno, path));
  // A folder link goes itself; its target is never touched.
  if (S_ISLNK(status.st_mode) && IsFolderLink(path)) {
    return unlink(path.c_str()) == 0 ? TRUE : Fail(ErrorFromErrno(errno, path));
  }
  if (!S_ISDIR(status.st_mode)) return Fail(ERROR_DIRECTORY);
  if (zzplatform::IsReadOnlyMode(status.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (rmdir(path.c_str()) == 0) return TRUE;
  return Fail(errno == EEXIST || errno == ENOTEMPTY ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(errno, path));
}

BOOL DeleteFileW(LPCWSTR fileName) {
  std::string path;
  if (!zzplatform::ToPosixPath(fileName, PathKind::kFile, path)) return FALSE;
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return Fail(ErrorFromErrno(errno, path));
  const bool link = S_ISLNK(status.st_mode);
  if (S_ISDIR(status.st_mode) || (link ? IsFolderLink(path) : zzplatform::IsReadOnlyMode(status.st_mode))) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  // Any other link goes itself, never its target. A file that other handles hold open keeps its name until
  // the last of them closes.
  return Succeed(WithDeleteAccess(path, ERROR_SHARING_VIOLATION,
                                  [&path](int fd) { return zzplatform::DeleteOrMarkPending(fd, path); }));
}

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  std::string source;
  std::string destination;
  if (!zzplatform::ToPosixPath(existingFileName, PathKind::kFile, source) ||
      !zzplatform::ToPosixPath(newFileName, PathKind::kFile, destination)) {
    return FALSE;
  }
  FileEntry sourceEntry;
  if (!ReadEntry(source, sourceEntry)) return Fail(ErrorFromErrno(errno, source));
  if ((sourceEntry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Fail(ERROR_ACCESS_DENIED);
  FileEntry destinationEntry;
  if (ReadEntry(destination, destinationEntry)) {
    if (failIfExists) return Fail(ERROR_FILE_EXISTS);
    const DWORD error = CheckReplaceable(destinationEntry);
    if (error != ERROR_SUCCESS) return Fail(error);
  }
  if (sourceEntry.isShortcut) return Succeed(CopyShortcut(source, destination));
  return Succeed(CopyFileContents(source, destination, failIfExists != FALSE));
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) {
  if ((flags & ~static_cast<DWORD>(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) != 0 ||
      newFileName == nullptr) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  std::string source;
  std::string destination;
  if (!zzplatform::ToPosixPath(existingFileName, PathKind::kFile, source) ||
      !zzplatform::ToPosixPath(newFileName, PathKind::kFile, destination)) {
    return FALSE;
  }
  struct stat sourceStatus;
  if (lstat(source.c_str(), &sourceStatus) != 0) return Fail(ErrorFromErrno(errno, source));
  // Moving opens the file, which a file marked for deletion refuses.
  if (zzplatform::IsDeletePending(sourceStatus.st_mode)) {
    return Fail(zzplatform::FinishPendingDelete(-1, source) ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
  }
  struct stat destinationStatus;
  const bool replaces =
      lstat(destination.c_str(), &destinationStatus) == 0 &&
      (destinationStatus.st_dev != sourceStatus.st_dev || destinationStatus.st_ino != sourceStatus.st_ino);
  if (replaces) {
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) return Fail(ERROR_ALREADY_EXISTS);
    const bool protectedTarget =
        S_ISDIR(destinationStatus.st_mode) || S_ISDIR(sourceStatus.st_mode) ||
        (!S_ISLNK(destinationStatus.st_mode) && zzplatform::IsReadOnlyMode(destinationStatus.st_mode));
    if (protectedTarget) return Fail(ERROR_ACCESS_DENIED);
    // A file that any handle holds open cannot be replaced, whatever it shares, as on NTFS.
    constexpr unsigned kEveryKind =
        zzplatform::kShareKindRead | zzplatform::kShareKindWrite | zzplatform::kShareKindDelete;
    const DWORD error = WithShareAccess(destination, zzplatform::kShareKindDelete, kEveryKind,
                                        ERROR_ACCESS_DENIED, [](int) { return ERROR_SUCCESS; });
    if (error != ERROR_SUCCESS) return Fail(error);
  }
  const DWORD error = WithDeleteAccess(source, ERROR_SHARING_VIOLATION, [&](int) {
    return rename(source.c_str(), destination.c_str()) == 0 ? ERROR_SUCCESS
                                                            : ErrorFromErrno(errno, destination);
  });
  if (error != ERROR_SUCCESS) return Fail(error);
  if ((flags & MOVEFILE_WRITE_THROUGH) != 0) {
    const std::string destinationFolder = zzplatform::ParentOf(destination);
    const std::string sourceFolder = zzplatform::ParentOf(source);
    DWORD syncError = SyncFolder(destinationFolder);
    if (syncError == ERROR_SUCCESS && sourceFolder != destinationFolder) syncError = SyncFolder(sourceFolder);
    return Succeed(syncError);
  }
  return TRUE;
}
