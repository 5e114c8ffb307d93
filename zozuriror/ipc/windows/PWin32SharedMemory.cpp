#include "zozuriror/ipc/windows/PWin32SharedMemory.h"

#include <cstring>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "zozuriror/ipc/GIPCNamespaces.h"
#include "zozuriror/ipc/windows/PWin32CurrentUserSecurity.h"
#include "zozuriror/ipc/windows/PWin32IPCError.h"

namespace {

// The size word before the data area.
constexpr uint32_t kSizeWordBytes = sizeof(uint32_t);

GBuffer SectionName(const GString& prefix, const GString& name) {
  GString fullName = prefix;
  fullName.Append(name);
  return GetAnsiObjectName(fullName);
}

uint32_t ReadSizeWord(const BYTE* view) {
  uint32_t word = 0;
  std::memcpy(&word, view, sizeof(word));
  return word;
}

}  // namespace

PWin32SharedMemory::~PWin32SharedMemory() {
  try {
    Close();
  } catch (const GException&) {
    // Nobody to tell; what could be closed is closed.
  }
}

void PWin32SharedMemory::Map(size_t bytes) {
  fView = static_cast<uint8_t*>(MapViewOfFile(fSection, FILE_MAP_ALL_ACCESS, 0, 0, bytes));
  if (fView != nullptr) return;
  const DWORD error = GetLastError();
  CloseHandle(fSection);
  fSection = nullptr;
  ThrowIPCSystemError(error);
}

void PWin32SharedMemory::Open(const GString& prefix, const GString& name) {
  Close();
  fSection = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, SectionName(prefix, name).GetCString());
  if (fSection == nullptr) ThrowLastIPCSystemError();
  Map(0);
  MEMORY_BASIC_INFORMATION region{};
  const uint32_t word = ReadSizeWord(fView);
  if (VirtualQuery(fView, &region, sizeof(region)) == 0 || word < kSizeWordBytes || word > region.RegionSize ||
      word - kSizeWordBytes > static_cast<uint32_t>(INT32_MAX)) {
    Close();
    throw GSimpleException(kErrorSharedMemoryInvalidData);
  }
  fDataSize = static_cast<int32_t>(word - kSizeWordBytes);
}

void PWin32SharedMemory::OpenOrCreate(const GString& prefix, const GString& name, int32_t size, bool& created) {
  Close();
  if (size < 0 || static_cast<uint32_t>(size) > UINT32_MAX - kSizeWordBytes) {
    throw GSimpleException(kErrorInvalidArgument);
  }
  const uint32_t viewBytes = static_cast<uint32_t>(size) + kSizeWordBytes;
  const GBuffer fullName = SectionName(prefix, name);
  fSection = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, fullName.GetCString());
  created = false;
  if (fSection == nullptr) {
    PWin32CurrentUserSecurity security;
    fSection = CreateFileMappingA(INVALID_HANDLE_VALUE, security.GetAttributes(), PAGE_READWRITE, 0, viewBytes,
                                  fullName.GetCString());
    if (fSection == nullptr) ThrowLastIPCSystemError();
    // A peer may have made it between the open and the create: then it is the peer's section.
    created = GetLastError() != ERROR_ALREADY_EXISTS;
  }
  if (!created) {
    // A section smaller than the view was created with another size.
    fView = static_cast<uint8_t*>(MapViewOfFile(fSection, FILE_MAP_ALL_ACCESS, 0, 0, viewBytes));
    const DWORD error = fView == nullptr ? GetLastError() : ERROR_SUCCESS;
    // A size word of 0 in a section that holds the whole view was wiped: another process cut the section's
    // file short, and the platform put it back with zeros. The callers open under the segment's lock, so
    // the word is written again as the creator wrote it.
    if (fView != nullptr && ReadSizeWord(fView) == 0) std::memcpy(fView, &viewBytes, sizeof(viewBytes));
    if (fView == nullptr || ReadSizeWord(fView) != viewBytes) {
      Close();
      if (error != ERROR_SUCCESS && error != ERROR_ACCESS_DENIED) ThrowIPCSystemError(error);
      throw GSimpleException(kErrorSharedMemorySizeMismatch);
    }
  } else {
    Map(viewBytes);
    std::memcpy(fView, &viewBytes, sizeof(viewBytes));
  }
  fDataSize = size;
}

bool PWin32SharedMemory::Exists(const GString& prefix, const GString& name) {
  const HANDLE section = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, SectionName(prefix, name).GetCString());
  if (section == nullptr) return false;
  CloseHandle(section);
  return true;
}

void PWin32SharedMemory::Read(int32_t offset, void* buffer, int32_t count) const {
  std::memcpy(buffer, fView + kSizeWordBytes + offset, static_cast<size_t>(count));
}

void PWin32SharedMemory::Write(int32_t offset, const void* buffer, int32_t count) {
  std::memcpy(fView + kSizeWordBytes + offset, buffer, static_cast<size_t>(count));
}

void PWin32SharedMemory::Close() {
  DWORD failure = ERROR_SUCCESS;
  if (fView != nullptr && !UnmapViewOfFile(fView)) failure = GetLastError();
  if (fSection != nullptr && !CloseHandle(fSection)) failure = GetLastError();
  fView = nullptr;
  fSection = nullptr;
  fDataSize = 0;
  if (failure != ERROR_SUCCESS) ThrowIPCSystemError(failure);
}
