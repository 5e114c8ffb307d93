#include "platform/posix/kernel/SharedObjects.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/files/ShareModes.h"

namespace zzplatform {
namespace {

constexpr uint32_t kObjectMagic = 0x4F4B5A5A;  // "ZZKO"
constexpr mode_t kPrivateMode = S_IRUSR | S_IWUSR;
constexpr mode_t kSharedMode = kPrivateMode | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
constexpr char kAnonymousName[] = "zzplatform-object";

constexpr uint64_t kLongestName = 0xFFFF;

// The start of every object file; the access list's bytes and then the name's follow it, the data begins at
// dataOffset.
struct ObjectHeader {
  uint32_t magic;
  uint32_t kind;
  uint32_t protection;
  uint32_t aclBytes;  // 0: everyone may open the object
  uint64_t dataOffset;
  uint64_t dataSize;
  uint64_t nameBytes;
};

using FileIdentity = std::pair<dev_t, ino_t>;

// The objects this process holds, by the identity of their files.
struct HeldObjects {
  std::mutex lock;
  std::map<FileIdentity, std::weak_ptr<SharedObject>> objects;
};

HeldObjects& Held() {
  static HeldObjects* held = new HeldObjects;  // lives as long as the process, for static destructors too
  return *held;
}

std::shared_ptr<SharedObject> FindHeld(FileIdentity identity) {
  HeldObjects& held = Held();
  std::lock_guard<std::mutex> lock(held.lock);
  const auto found = held.objects.find(identity);
  return found != held.objects.end() ? found->second.lock() : nullptr;
}

void AddHeld(FileIdentity identity, const std::shared_ptr<SharedObject>& object) {
  HeldObjects& held = Held();
  std::lock_guard<std::mutex> lock(held.lock);
  held.objects[identity] = object;
}

// Forgets an object that is gone, unless its file has come to be held by a newer one.
void RemoveHeld(FileIdentity identity) {
  HeldObjects& held = Held();
  std::lock_guard<std::mutex> lock(held.lock);
  const auto found = held.objects.find(identity);
  if (found != held.objects.end() && found->second.expired()) held.objects.erase(found);
}

std::shared_ptr<SharedObject> Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// The exclusive flock on a namespace's folder, which makes creating, opening and removing objects there one
// step between all processes. It is held for a few system calls; one held for longer than about a second
// (by a stopped process) makes the call fail with ERROR_SHARING_VIOLATION instead of waiting. A thread that
// holds it already (an object let go while it works under the guard) uses it again.
class NamespaceGuard {
 public:
  // With create, the namespace's folder (and the root) are made when missing.
  NamespaceGuard(const std::string& folder, bool create) : fPath(folder), fOuter(tHeld) {
    if (fOuter != nullptr && fOuter->fPath == folder) {
      fFolder = fOuter->fFolder;
      return;
    }
    fThreads = std::unique_lock<std::recursive_mutex>(ThreadsLock());
    fFolder = OpenNamespaceFolder(folder, create);
    if (fFolder < 0) {
      fError = GetLastError();
      return;
    }
    fOwnsFolder = true;
    fGuard.emplace(fFolder);
    fError = fGuard->Error();
    if (fError == ERROR_SUCCESS) tHeld = this;
  }
  ~NamespaceGuard() {
    if (!fOwnsFolder) return;
    if (tHeld == this) tHeld = fOuter;
    fGuard.reset();
    close(fFolder);
  }
  NamespaceGuard(const NamespaceGuard&) = delete;
  NamespaceGuard& operator=(const NamespaceGuard&) = delete;

  DWORD Error() const { return fError; }
  int Folder() const { return fFolder; }

 private:
  static thread_local const NamespaceGuard* tHeld;

  // The threads of this process take turns under a lock of the process too. The flock keeps them apart
  // already (each guard opens the folder anew), but a race detector sees only this lock.
  static std::recursive_mutex& ThreadsLock() {
    static std::recursive_mutex* lock = new std::recursive_mutex;  // used until the process ends
    return *lock;
  }

  std::string fPath;
  const NamespaceGuard* fOuter;
  std::unique_lock<std::recursive_mutex> fThreads;
  int fFolder = -1;
  bool fOwnsFolder = false;
  std::optional<ShareGuard> fGuard;
  DWORD fError = ERROR_SUCCESS;
};

thread_local const NamespaceGuard* NamespaceGuard::tHeld = nullptr;

// Whether some descriptor other than fd holds the object of the file: it has a shared flock on it.
bool IsHeld(int fd) { return flock(fd, LOCK_EX | LOCK_NB) != 0; }

off_t DataOffsetFor(size_t aclBytes) {
  const auto page = static_cast<off_t>(sysconf(_SC_PAGESIZE));
  const auto header = static_cast<off_t>(sizeof(ObjectHeader) + aclBytes);
  return (header + page - 1) / page * page;
}

// Writes the header of a new object file and commits its data, which reads as zeros.
DWORD InitializeObjectFile(int fd, const ObjectFacts& facts, const std::string& name, off_t& dataOffset,
                           std::vector<BYTE>& bytes) {
  const std::vector<BYTE> acl = facts.access.ToBytes();
  dataOffset = DataOffsetFor(acl.size() + name.size());
  if (facts.dataSize > static_cast<uint64_t>(INT64_MAX - dataOffset)) return ERROR_COMMITMENT_LIMIT;
  const ObjectHeader header{kObjectMagic, static_cast<uint32_t>(facts.kind), facts.protection,
                            static_cast<uint32_t>(acl.size()), static_cast<uint64_t>(dataOffset), facts.dataSize,
                            name.size()};
  bytes.assign(reinterpret_cast<const BYTE*>(&header), reinterpret_cast<const BYTE*>(&header + 1));
  bytes.insert(bytes.end(), acl.begin(), acl.end());
  bytes.insert(bytes.end(), name.begin(), name.end());
  if (pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return ErrorFromErrno(errno);
  // Committing the memory now, as Windows commits a section of the paging file, makes a section that does
  // not fit fail here rather than with a bus error when it is used.
  const int error = posix_fallocate(fd, 0, dataOffset + static_cast<off_t>(facts.dataSize));
  if (error == ENOSPC || error == EFBIG || error == EDQUOT) return ERROR_COMMITMENT_LIMIT;
  return error == 0 ? ERROR_SUCCESS : ErrorFromErrno(error);
}

// The facts, name and header bytes of an existing object file; false when the file holds no valid object.
bool ReadObjectFile(int fd, ObjectFacts& facts, std::string& name, off_t& dataOffset, std::vector<BYTE>& bytes) {
  ObjectHeader header{};
  struct stat status {};
  if (pread(fd, &header, sizeof(header), 0) != static_cast<ssize_t>(sizeof(header)) ||
      header.magic != kObjectMagic || header.aclBytes > 0xFFFF || header.nameBytes > kLongestName ||
      (header.kind != static_cast<uint32_t>(ObjectKind::kMutex) &&
       header.kind != static_cast<uint32_t>(ObjectKind::kSection)) ||
      header.dataOffset != static_cast<uint64_t>(DataOffsetFor(header.aclBytes + header.nameBytes)) ||
      fstat(fd, &status) != 0 ||
      !S_ISREG(status.st_mode) || static_cast<uint64_t>(status.st_size) < header.dataOffset ||
      header.dataSize > static_cast<uint64_t>(status.st_size) - header.dataOffset) {
    return false;
  }
  std::vector<BYTE> acl(header.aclBytes);
  name.assign(header.nameBytes, '\0');
  if (pread(fd, acl.data(), acl.size(), sizeof(header)) != static_cast<ssize_t>(acl.size()) ||
      !ObjectAccessList::FromBytes(acl.data(), acl.size(), facts.access) ||
      pread(fd, &name[0], name.size(), sizeof(header) + acl.size()) != static_cast<ssize_t>(name.size())) {
    return false;
  }
  bytes.assign(reinterpret_cast<const BYTE*>(&header), reinterpret_cast<const BYTE*>(&header + 1));
  bytes.insert(bytes.end(), acl.begin(), acl.end());
  bytes.insert(bytes.end(), name.begin(), name.end());
  facts.kind = static_cast<ObjectKind>(header.kind);
  facts.protection = header.protection;
  facts.dataSize = header.dataSize;
  dataOffset = static_cast<off_t>(header.dataOffset);
  return true;
}

// Whether a held object may be opened as the kind with the rights; false with the last error set.
bool MayOpen(const ObjectFacts& facts, ObjectKind kind, ACCESS_MASK access, const GenericMapping& mapping) {
  if (facts.kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (!facts.access.Grants(access, mapping)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

// Makes the object of a file that fd holds with a shared flock; takes over fd.
std::shared_ptr<SharedObject> MakeObject(int fd, SharedObject::Parts& parts, ObjectMaker make, bool created) {
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    const DWORD error = ErrorFromErrno(errno);
    close(fd);
    return Fail(error);
  }
  parts.fd = fd;
  parts.device = status.st_dev;
  parts.inode = status.st_ino;
  const bool named = !parts.place.folder.empty();
  std::shared_ptr<SharedObject> object = make(std::move(parts), created);
  if (object == nullptr) {
    close(fd);
    return nullptr;
  }
  if (named) AddHeld({status.st_dev, status.st_ino}, object);
  return object;
}

// What a file of a name's place holds, for the name.
enum class FileHolds { kTheObject, kNoObject, kAnotherName, kFailure };

// Under the guard: the object of one of the files of a name's place when some process holds it and it has
// the name. Null otherwise, with holds telling why (the last error set for kFailure); the file of an object
// that nobody holds any more is removed.
std::shared_ptr<SharedObject> OpenHeldFile(const NamespaceGuard& guard, const ObjectPlace& place,
                                           const std::string& file, ObjectKind kind, ACCESS_MASK access,
                                           const GenericMapping& mapping, ObjectMaker make, FileHolds& holds) {
  holds = FileHolds::kFailure;
  const int fd = openat(guard.Folder(), file.c_str(), O_RDWR | kOpenFlags);
  if (fd < 0) {
    if (errno == ENOENT) holds = FileHolds::kNoObject;
    return Fail(ErrorFromErrno(errno));
  }
  struct stat status {};
  if (!IsHeld(fd)) {
    unlinkat(guard.Folder(), file.c_str(), 0);
    close(fd);
    holds = FileHolds::kNoObject;
    return nullptr;
  }
  if (fstat(fd, &status) == 0) {
    if (std::shared_ptr<SharedObject> object = FindHeld({status.st_dev, status.st_ino})) {
      close(fd);
      if (object->Name() != place.name) {
        holds = FileHolds::kAnotherName;
        return nullptr;
      }
      if (!MayOpen(object->Facts(), kind, access, mapping)) return nullptr;
      holds = FileHolds::kTheObject;
      return object;
    }
  }
  SharedObject::Parts parts;
  parts.place = place;
  parts.file = file;
  std::string name;
  if (!ReadObjectFile(fd, parts.facts, name, parts.dataOffset, parts.header) || flock(fd, LOCK_SH | LOCK_NB) != 0) {
    close(fd);
    return Fail(ERROR_INVALID_HANDLE);
  }
  if (name != place.name) {
    close(fd);
    holds = FileHolds::kAnotherName;
    return nullptr;
  }
  if (!MayOpen(parts.facts, kind, access, mapping)) {
    const DWORD error = GetLastError();
    close(fd);
    return Fail(error);
  }
  std::shared_ptr<SharedObject> object = MakeObject(fd, parts, make, false);
  if (object != nullptr) holds = FileHolds::kTheObject;
  return object;
}

// Under the guard: the object of a name, looked for in every file of its place. Null with the last error
// set; free is then the first of those files that no object has, and empty when the name has an object (or
// an open failed) or every file is another name's.
std::shared_ptr<SharedObject> FindNamedObject(const NamespaceGuard& guard, const ObjectPlace& place, ObjectKind kind,
                                              ACCESS_MASK access, const GenericMapping& mapping, ObjectMaker make,
                                              std::string& free) {
  free.clear();
  std::string firstFree;
  for (const std::string& file : place.files) {
    FileHolds holds = FileHolds::kFailure;
    std::shared_ptr<SharedObject> object = OpenHeldFile(guard, place, file, kind, access, mapping, make, holds);
    if (holds == FileHolds::kTheObject) return object;
    if (holds == FileHolds::kFailure) return nullptr;
    if (holds == FileHolds::kNoObject && firstFree.empty()) firstFree = file;
  }
  free = firstFree;
  // Every file holding another name's object: the name cannot be given one.
  return Fail(free.empty() ? ERROR_FILENAME_EXCED_RANGE : ERROR_FILE_NOT_FOUND);
}

// Under the guard: removes the files of the namespace's objects that nobody holds any more, left by
// processes that were killed.
void RemoveAbandonedFiles(const NamespaceGuard& guard) {
  const int listing = dup(guard.Folder());
  DIR* folder = listing >= 0 ? fdopendir(listing) : nullptr;
  if (folder == nullptr) {
    if (listing >= 0) close(listing);
    return;
  }
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = openat(guard.Folder(), entry->d_name, O_RDONLY | kOpenFlags);
    if (fd < 0) continue;  // another user's object, closed to this one
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && !IsHeld(fd)) {
      unlinkat(guard.Folder(), entry->d_name, 0);
    }
    close(fd);
  }
  closedir(folder);
}

// Makes a new object in a file just created (in its namespace under the guard, or anonymous); takes over fd.
std::shared_ptr<SharedObject> MakeNewObject(int fd, const ObjectPlace& place, const std::string& file,
                                            const ObjectFacts& facts, ObjectMaker make) {
  SharedObject::Parts parts;
  parts.place = place;
  parts.file = file;
  parts.facts = facts;
  DWORD error = InitializeObjectFile(fd, facts, place.name, parts.dataOffset, parts.header);
  if (error == ERROR_SUCCESS && flock(fd, LOCK_SH | LOCK_NB) != 0) error = ErrorFromErrno(errno);
  if (error != ERROR_SUCCESS) {
    close(fd);
    return Fail(error);
  }
  return MakeObject(fd, parts, make, true);
}

std::shared_ptr<SharedObject> CreateNamedFile(const NamespaceGuard& guard, const ObjectPlace& place,
                                              const std::string& file, const ObjectFacts& facts, ObjectMaker make) {
  const int fd = openat(guard.Folder(), file.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, kPrivateMode);
  if (fd < 0) return Fail(ErrorFromErrno(errno));
  // Where the access list admits no one but this user, the kernel keeps everyone else out too.
  std::shared_ptr<SharedObject> object;
  if (fchmod(fd, facts.access.AdmitsOnly(geteuid()) ? kPrivateMode : kSharedMode) != 0) {
    SetLastError(ErrorFromErrno(errno));
    close(fd);
  } else {
    object = MakeNewObject(fd, place, file, facts, make);
  }
  if (object == nullptr) {
    const DWORD error = GetLastError();
    unlinkat(guard.Folder(), file.c_str(), 0);
    SetLastError(error);
  }
  return object;
}

std::shared_ptr<SharedObject> CreateAnonymousObject(const ObjectFacts& facts, ObjectMaker make) {
  const int fd = memfd_create(kAnonymousName, MFD_CLOEXEC);
  if (fd < 0) return Fail(ErrorFromErrno(errno));
  return MakeNewObject(fd, ObjectPlace(), std::string(), facts, make);
}

}  // namespace

SharedObject::SharedObject(Parts&& parts)
    : fFd(parts.fd),
      fDevice(parts.device),
      fInode(parts.inode),
      fFolder(std::move(parts.place.folder)),
      fName(std::move(parts.place.name)),
      fFile(std::move(parts.file)),
      fFacts(std::move(parts.facts)),
      fDataOffset(parts.dataOffset),
      fHeader(std::move(parts.header)),
      fNameHeld(!fFolder.empty()) {}

MappedFile SharedObject::FileToMend(const void* data, size_t bytes) const {
  MappedFile file{fFd, fDataOffset + static_cast<off_t>(fFacts.dataSize), fHeader};
  if (bytes != 0) {
    file.head.resize(static_cast<size_t>(fDataOffset));
    file.head.insert(file.head.end(), static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + bytes);
  }
  return file;
}

void SharedObject::HandleOpened() {
  ++fHandles;
  if (!fNameHeld) fNameHeld = flock(fFd, LOCK_SH | LOCK_NB) == 0;
}

void SharedObject::HandleClosed() {
  if (fFolder.empty()) return;
  const DWORD savedError = GetLastError();
  const NamespaceGuard guard(fFolder, false);
  if (--fHandles == 0) LetNameGo();
  SetLastError(savedError);
}

void SharedObject::LetNameGo() {
  if (!fNameHeld) return;
  const NamespaceGuard guard(fFolder, false);
  // Unlocked explicitly: a mapping that outlives the name (a view, a mutex its thread still owns) keeps the
  // open file description, and with it the lock, beyond any close.
  flock(fFd, LOCK_UN);
  fNameHeld = false;
  if (guard.Error() != ERROR_SUCCESS) return;
  const int fd = openat(guard.Folder(), fFile.c_str(), O_RDONLY | kOpenFlags);
  struct stat status {};
  if (fd >= 0 && fstat(fd, &status) == 0 && status.st_dev == fDevice && status.st_ino == fInode && !IsHeld(fd)) {
    unlinkat(guard.Folder(), fFile.c_str(), 0);
  }
  if (fd >= 0) close(fd);
}

SharedObject::~SharedObject() {
  if (fFolder.empty()) {
    close(fFd);
    return;
  }
  const DWORD savedError = GetLastError();
  LetNameGo();
  close(fFd);
  RemoveHeld({fDevice, fInode});
  SetLastError(savedError);
}

std::shared_ptr<SharedObject> CreateSharedObject(LPCSTR name, const ObjectFacts& facts, ACCESS_MASK openAccess,
                                                 const GenericMapping& mapping, ObjectMaker make, bool& existed) {
  existed = false;
  if (name == nullptr || *name == '\0') {
    std::shared_ptr<SharedObject> object = CreateAnonymousObject(facts, make);
    if (object != nullptr) object->HandleOpened();
    return object;
  }
  ObjectPlace place;
  if (!PlaceOfName(name, place)) return nullptr;
  const NamespaceGuard guard(place.folder, true);
  if (guard.Error() != ERROR_SUCCESS) return Fail(guard.Error());
  std::string free;
  if (std::shared_ptr<SharedObject> object = FindNamedObject(guard, place, facts.kind, openAccess, mapping, make, free)) {
    existed = true;
    object->HandleOpened();
    return object;
  }
  if (free.empty()) return nullptr;
  RemoveAbandonedFiles(guard);
  std::shared_ptr<SharedObject> object = CreateNamedFile(guard, place, free, facts, make);
  if (object != nullptr) object->HandleOpened();
  return object;
}

std::shared_ptr<SharedObject> OpenSharedObject(LPCSTR name, ObjectKind kind, ACCESS_MASK access,
                                               const GenericMapping& mapping, ObjectMaker make) {
  if (name == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  ObjectPlace place;
  if (*name == '\0') return Fail(ERROR_FILE_NOT_FOUND);
  if (!PlaceOfName(name, place)) return nullptr;
  const NamespaceGuard guard(place.folder, false);
  if (guard.Error() != ERROR_SUCCESS) {
    // Without the namespace's folder nothing has been created there.
    const bool noFolder = guard.Error() == ERROR_FILE_NOT_FOUND || guard.Error() == ERROR_PATH_NOT_FOUND;
    return Fail(noFolder ? ERROR_FILE_NOT_FOUND : guard.Error());
  }
  std::string free;
  std::shared_ptr<SharedObject> object = FindNamedObject(guard, place, kind, access, mapping, make, free);
  if (object == nullptr && GetLastError() == ERROR_FILENAME_EXCED_RANGE) SetLastError(ERROR_FILE_NOT_FOUND);
  if (object != nullptr) object->HandleOpened();
  return object;
}

}  // namespace zzplatform
