// The object behind a file handle: an open descriptor with the handle's access rights, and the open
// routine of CreateFileW (dispositions, attributes, read-only rules and share modes), which CopyFileW uses
// as well.
#pragma once

#include <memory>
#include <string>

#include "platform/WinFile.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/kernel/HandleTable.h"

namespace zzplatform {

class FileObject : public KernelObject {
 public:
  // What the descriptor stands for: data can only be read and written through a file or the null device.
  enum class Kind { kFile, kFolder, kShortcut, kNullDevice };

  // path: the POSIX path the file was opened by.
  FileObject(int fd, DWORD access, Kind kind, std::string path);
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int Fd() const { return fFd; }
  Kind GetKind() const { return fKind; }
  // The handle's access rights, generic rights mapped to the file rights they stand for.
  bool HasAccess(DWORD rights) const { return (fAccess & rights) != 0; }
  // The entry name of the file, which decides whether it is hidden.
  std::string_view Name() const { return NameOf(fPath); }

 private:
  int fFd;
  DWORD fAccess;
  Kind fKind;
  std::string fPath;
};

// What one CreateFileW call asks for.
struct OpenRequest {
  DWORD access = 0;
  DWORD shareMode = 0;
  DWORD disposition = 0;
  DWORD flagsAndAttributes = 0;
};

// Opens or creates the file at posixPath as request says. On success answers the file and sets existed to
// whether the file was there before; on failure answers null with the thread's last error set.
std::shared_ptr<FileObject> OpenFileObject(const std::string& posixPath, const OpenRequest& request,
                                           bool& existed);

// Opens the null device (NUL): every disposition succeeds with the last error 0, writes are taken and
// dropped, reads find no data; share modes do not apply. Null with the last error set when request is not
// valid.
std::shared_ptr<FileObject> OpenNullDevice(const OpenRequest& request);

}  // namespace zzplatform
