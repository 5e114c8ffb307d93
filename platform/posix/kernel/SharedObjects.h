// Kernel objects shared between processes (mutexes and sections), kept as files of the object root
// (ObjectNames.h) or, without a name, as anonymous files of this process.
//
// An object file begins with a header that its creator writes before any other process can open the file:
// the kind, the access list, the object's name and the size and place of its data. Every process that holds an object holds a
// shared flock on its own descriptor of the file, which the kernel drops when the descriptor is closed or
// the process dies, even by SIGKILL. An object whose file nobody holds so is gone: its file is removed by the
// last process that closes it, or, when its holders were killed, by the next creation in its namespace or
// the next open of its name. Creating, opening and removing happen under an exclusive flock on the
// namespace's folder, so each is one step between all processes.
//
// A process holds the object's name (the flock) while it has a handle of it; the views of a section keep its
// data, not its name, as on Windows, where a name goes with the object's last handle.
//
// In one process, all handles (and views) of an object share one SharedObject, found again by the file's
// identity, so that the object's data is mapped once per process.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/posix/kernel/MappingGuard.h"
#include "platform/posix/kernel/ObjectNames.h"
#include "platform/posix/kernel/ObjectSecurity.h"

namespace zzplatform {

enum class ObjectKind : uint32_t { kMutex = 1, kSection = 2 };

// What an object's header tells, fixed when it is created.
struct ObjectFacts {
  ObjectKind kind;
  DWORD protection;   // the page protection of a section, 0 for others
  uint64_t dataSize;  // the bytes of its data
  ObjectAccessList access;
};

// This process's hold on an object: the descriptor with its shared flock, the header's facts and where the
// data begins in the file. The last reference lets the object go (see above).
class SharedObject {
 public:
  virtual ~SharedObject();
  SharedObject(const SharedObject&) = delete;
  SharedObject& operator=(const SharedObject&) = delete;

  const ObjectFacts& Facts() const { return fFacts; }
  // The object's name in its namespace, empty for an object without a name.
  const std::string& Name() const { return fName; }
  // Counts a handle of this process, under the namespace's guard (CreateSharedObject and OpenSharedObject
  // count the handle they are asked for).
  void HandleOpened();
  // Called by a handle of the object as it closes: with the last one, this process lets the name go.
  void HandleClosed();
  int Descriptor() const { return fFd; }
  // The offset of the data in the file, a multiple of the page size.
  off_t DataOffset() const { return fDataOffset; }
  // What mends the object's file when another process cuts it short (MappingGuard.h): its size and header,
  // and the bytes its data begins with (none: the data reads as zeros).
  MappedFile FileToMend(const void* data = nullptr, size_t bytes = 0) const;

  // The parts of a held object, for the constructors of the kinds.
  struct Parts {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    ObjectPlace place;  // an empty folder for an object without a name
    std::string file;   // the file of a named object: one of place.files
    ObjectFacts facts;
    off_t dataOffset = 0;
    std::vector<BYTE> header;  // the bytes of the file before its data: the header and the access list
  };

 protected:
  explicit SharedObject(Parts&& parts);

 private:
  int fFd;
  dev_t fDevice;
  ino_t fInode;
  std::string fFolder;
  std::string fName;
  std::string fFile;
  ObjectFacts fFacts;
  off_t fDataOffset;
  std::vector<BYTE> fHeader;
  // Touched under the namespace's guard only.
  int fHandles = 0;
  bool fNameHeld;

  // Drops this process's hold of the name; when no other process holds it, the file goes too.
  void LetNameGo();
};

// Makes the object of one kind from the parts of a file; created says whether the file is new, so that the
// kind initialises its data before any other process can open it. It takes the parts over only when it
// succeeds; otherwise it answers null with the last error set.
using ObjectMaker = std::shared_ptr<SharedObject> (*)(SharedObject::Parts&& parts, bool created);

// Creates the object of a name, or one without a name for a null or empty name. When the name exists its
// object is opened instead with the rights asked for (existed is then true): a name of another kind gives
// ERROR_INVALID_HANDLE, an access list that does not grant the rights ERROR_ACCESS_DENIED. Null with the last
// error set.
std::shared_ptr<SharedObject> CreateSharedObject(LPCSTR name, const ObjectFacts& facts, ACCESS_MASK openAccess,
                                                 const GenericMapping& mapping, ObjectMaker make, bool& existed);
// Opens the object of a name: ERROR_FILE_NOT_FOUND when there is none, and the errors above.
std::shared_ptr<SharedObject> OpenSharedObject(LPCSTR name, ObjectKind kind, ACCESS_MASK access,
                                               const GenericMapping& mapping, ObjectMaker make);

// Whether a handle is one of a section (Sections.cpp); the last error stays as it is.
bool IsSectionHandle(HANDLE handle);

}  // namespace zzplatform
