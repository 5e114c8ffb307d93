// Sections on POSIX: the data of a shared object (SharedObjects.h), mapped with mmap for each view. Views
// are kept by their base address and hold their section's data (not its name), so a section lives while a
// view of it does. Every
// view is guarded (MappingGuard.h): a section's file cut short by another process is mended, never the end
// of this process.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/WinMemory.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/kernel/HandleTable.h"
#include "platform/posix/kernel/MappingGuard.h"
#include "platform/posix/kernel/SharedObjects.h"

namespace {

using zzplatform::ObjectFacts;
using zzplatform::ObjectKind;
using zzplatform::SharedObject;

constexpr zzplatform::GenericMapping kSectionRights{READ_CONTROL | SECTION_QUERY | SECTION_MAP_READ,
                                                    READ_CONTROL | SECTION_MAP_WRITE,
                                                    READ_CONTROL | SECTION_MAP_EXECUTE, SECTION_ALL_ACCESS};
// As GetSystemInfo tells: views begin at multiples of 64 KiB of their section.
constexpr uint64_t kAllocationGranularity = 0x10000;

// A section as this process holds it; its data is mapped by the views alone.
class SectionObject : public SharedObject {
 public:
  static std::shared_ptr<SharedObject> Make(Parts&& parts, bool /*created*/) {
    return std::shared_ptr<SectionObject>(new SectionObject(std::move(parts)));
  }
  bool IsWritable() const { return Facts().protection == PAGE_READWRITE; }

 private:
  explicit SectionObject(Parts&& parts) : SharedObject(std::move(parts)) {}
};

// The object of a section handle: the section and the rights of the handle.
class SectionHandle : public zzplatform::KernelObject {
 public:
  SectionHandle(std::shared_ptr<SectionObject> section, ACCESS_MASK rights)
      : fSection(std::move(section)), fRights(rights) {}
  ~SectionHandle() override { fSection->HandleClosed(); }
  SectionHandle(const SectionHandle&) = delete;
  SectionHandle& operator=(const SectionHandle&) = delete;
  const std::shared_ptr<SectionObject>& Section() const { return fSection; }
  bool HasRights(ACCESS_MASK rights) const { return (fRights & rights) == rights; }

 private:
  std::shared_ptr<SectionObject> fSection;
  ACCESS_MASK fRights;
};

// A view: its section, its length and its protection.
struct View {
  std::shared_ptr<SectionObject> section;
  size_t length;
  DWORD protection;
};

// The process's views by their base addresses.
struct Views {
  std::mutex lock;
  std::map<uintptr_t, View> views;
};

Views& AllViews() {
  static Views* views = new Views;
  return *views;
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// The access to a section that a protection asks for.
ACCESS_MASK AccessOfProtection(DWORD protection) {
  return protection == PAGE_READWRITE ? SECTION_QUERY | SECTION_MAP_READ | SECTION_MAP_WRITE
                                      : SECTION_QUERY | SECTION_MAP_READ;
}

HANDLE AddSectionHandle(const std::shared_ptr<SharedObject>& object, ACCESS_MASK rights) {
  return zzplatform::AddHandle(
      std::make_shared<SectionHandle>(std::static_pointer_cast<SectionObject>(object), rights));
}

}  // namespace

bool zzplatform::IsSectionHandle(HANDLE handle) {
  const DWORD savedError = GetLastError();
  const bool section = zzplatform::FindHandle<SectionHandle>(handle) != nullptr;
  SetLastError(savedError);
  return section;
}

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES fileMappingAttributes, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name) {
  const DWORD protection = protect & ~static_cast<DWORD>(SEC_COMMIT);
  const uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
  if (file != INVALID_HANDLE_VALUE || (protection != PAGE_READONLY && protection != PAGE_READWRITE) || size == 0) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  ObjectFacts facts{ObjectKind::kSection, protection, size, {}};
  if (!zzplatform::ObjectAccessList::FromAttributes(fileMappingAttributes, facts.access)) return nullptr;
  bool existed = false;
  const ACCESS_MASK access = AccessOfProtection(protection);
  const std::shared_ptr<SharedObject> section =
      zzplatform::CreateSharedObject(name, facts, access, kSectionRights, &SectionObject::Make, existed);
  if (section == nullptr) return nullptr;
  const HANDLE handle = AddSectionHandle(section, existed ? access : SECTION_ALL_ACCESS);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL /*inheritHandle*/, LPCSTR name) {
  const std::shared_ptr<SharedObject> section = zzplatform::OpenSharedObject(
      name, ObjectKind::kSection, desiredAccess, kSectionRights, &SectionObject::Make);
  if (section == nullptr) return nullptr;
  return AddSectionHandle(section, zzplatform::MapGenericRights(desiredAccess, kSectionRights));
}

LPVOID MapViewOfFile(HANDLE fileMappingObject, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T numberOfBytesToMap) {
  const auto handle = zzplatform::FindHandle<SectionHandle>(fileMappingObject);
  if (handle == nullptr) return nullptr;
  const bool writes = (desiredAccess & FILE_MAP_WRITE) != 0;
  // FILE_MAP_COPY alone asks for a copy-on-write view (in FILE_MAP_ALL_ACCESS it is SECTION_QUERY).
  if (desiredAccess == FILE_MAP_COPY || (desiredAccess & (FILE_MAP_READ | FILE_MAP_WRITE)) == 0) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const std::shared_ptr<SectionObject>& section = handle->Section();
  if (!handle->HasRights(writes ? SECTION_MAP_WRITE : SECTION_MAP_READ) || (writes && !section->IsWritable())) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  const uint64_t offset = (static_cast<uint64_t>(fileOffsetHigh) << 32) | fileOffsetLow;
  if (offset % kAllocationGranularity != 0) return Fail(ERROR_MAPPED_ALIGNMENT);
  const uint64_t size = section->Facts().dataSize;
  if (offset >= size) return Fail(ERROR_INVALID_PARAMETER);
  if (numberOfBytesToMap > size - offset) return Fail(ERROR_ACCESS_DENIED);
  const size_t length = numberOfBytesToMap != 0 ? numberOfBytesToMap : static_cast<size_t>(size - offset);
  const int protection = writes ? PROT_READ | PROT_WRITE : PROT_READ;
  void* base = mmap(nullptr, length, protection, MAP_SHARED, section->Descriptor(),
                    section->DataOffset() + static_cast<off_t>(offset));
  if (base == MAP_FAILED) return Fail(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : zzplatform::ErrorFromErrno(errno));
  zzplatform::GuardMapping(base, length, protection, section->FileToMend());
  const DWORD viewProtection = writes ? PAGE_READWRITE : PAGE_READONLY;
  Views& views = AllViews();
  std::lock_guard<std::mutex> guard(views.lock);
  views.views.emplace(reinterpret_cast<uintptr_t>(base), View{section, length, viewProtection});
  return base;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
  std::shared_ptr<SectionObject> section;  // let go after the lock
  Views& views = AllViews();
  std::lock_guard<std::mutex> guard(views.lock);
  const auto found = views.views.find(reinterpret_cast<uintptr_t>(baseAddress));
  if (found == views.views.end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  zzplatform::UnguardMapping(baseAddress);
  munmap(const_cast<void*>(baseAddress), found->second.length);
  section = std::move(found->second.section);
  views.views.erase(found);
  return TRUE;
}

SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION buffer, SIZE_T length) {
  if (buffer == nullptr || length < sizeof(MEMORY_BASIC_INFORMATION)) {
    SetLastError(buffer == nullptr ? ERROR_INVALID_PARAMETER : ERROR_BAD_LENGTH);
    return 0;
  }
  const auto place = reinterpret_cast<uintptr_t>(address);
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  Views& views = AllViews();
  std::lock_guard<std::mutex> guard(views.lock);
  auto found = views.views.upper_bound(place);
  if (found == views.views.begin()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  found = std::prev(found);
  const uintptr_t base = found->first;
  const uintptr_t end = base + (found->second.length + page - 1) / page * page;
  if (place >= end) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const uintptr_t pageStart = place / page * page;
  *buffer = MEMORY_BASIC_INFORMATION{reinterpret_cast<PVOID>(pageStart), reinterpret_cast<PVOID>(base),
                                     found->second.protection, 0, end - pageStart, MEM_COMMIT,
                                     found->second.protection, MEM_MAPPED};
  return sizeof(MEMORY_BASIC_INFORMATION);
}
