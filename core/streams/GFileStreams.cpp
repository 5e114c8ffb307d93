#include "core/streams/GFileStreams.h"

#include <algorithm>
#include <string>

#include "core/errors/GException.h"
#include "core/errors/GExceptionContext.h"
#include "core/files/GFileSystem.h"
#include "core/files/GPlatformPathText.h"
#include "core/text/GUTF16.h"
#include "core/text/GWideText.h"
#include "platform/WinAPI.h"

namespace {

// A failed platform call throws its last error; a failure without one still throws, so that it is never
// taken for success.
void ThrowIfFailed(BOOL succeeded) {
  if (succeeded) return;
  const DWORD error = GetLastError();
  throw PWin32SystemException(error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE);
}

DWORD AccessOf(uint32_t mode) {
  return ((mode & kFileRead) != 0 ? GENERIC_READ : 0) | ((mode & kFileWrite) != 0 ? GENERIC_WRITE : 0);
}

DWORD ShareOf(uint32_t mode) {
  if ((mode & kFileShareWrite) == 0) return FILE_SHARE_READ;
  return FILE_SHARE_WRITE | ((mode & kFileShareRead) != 0 ? FILE_SHARE_READ : 0);
}

DWORD DispositionOf(uint32_t mode) {
  if ((mode & kFileCreateAlways) != 0) return CREATE_ALWAYS;
  return (mode & kFileOpenAlways) != 0 ? OPEN_ALWAYS : OPEN_EXISTING;
}

uint64_t Combine(DWORD high, DWORD low) { return (uint64_t{high} << 32) | low; }

}  // namespace

PWin32FileImp::~PWin32FileImp() {
  if (IsOpen()) ::CloseHandle(fHandle);
}

void PWin32FileImp::Open(const GPathName& path, uint32_t mode) {
  const std::u16string text = GToPlatformPathText(path);
  const DWORD existing = GetFileAttributesW(WinText(text.c_str()));
  DWORD flags = existing == INVALID_FILE_ATTRIBUTES || (existing & FILE_ATTRIBUTE_DIRECTORY) != 0
                    ? FILE_ATTRIBUTE_NORMAL
                    : existing;
  if ((mode & kFileWriteThrough) != 0) flags |= FILE_FLAG_WRITE_THROUGH;
  const HANDLE handle = CreateFileW(WinText(text.c_str()), AccessOf(mode), ShareOf(mode), nullptr,
                                    DispositionOf(mode), flags, nullptr);
  ThrowIfFailed(handle != INVALID_HANDLE_VALUE && handle != nullptr);
  fHandle = handle;
}

void PWin32FileImp::Close() {
  if (!IsOpen()) return;
  const HANDLE handle = fHandle;
  fHandle = nullptr;
  ThrowIfFailed(::CloseHandle(handle));
}

void PWin32FileImp::SetPosition(uint64_t position) {
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(position);
  ThrowIfFailed(SetFilePointerEx(fHandle, distance, nullptr, FILE_BEGIN));
}

uint32_t PWin32FileImp::Read(void* data, uint32_t count) {
  DWORD read = 0;
  ThrowIfFailed(ReadFile(fHandle, data, count, &read, nullptr));
  return std::min<uint32_t>(read, count);
}

void PWin32FileImp::Flush() { ThrowIfFailed(FlushFileBuffers(fHandle)); }

void PWin32FileImp::Write(const void* data, uint32_t count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  while (count > 0) {
    DWORD written = 0;
    ThrowIfFailed(WriteFile(fHandle, bytes, count, &written, nullptr));
    // A file that takes nothing more is full.
    if (written == 0) throw PWin32SystemException(ERROR_DISK_FULL);
    written = std::min<DWORD>(written, count);
    bytes += written;
    count -= written;
  }
}

uint64_t PWin32FileImp::GetSize() {
  LARGE_INTEGER size;
  ThrowIfFailed(GetFileSizeEx(fHandle, &size));
  return static_cast<uint64_t>(size.QuadPart);
}

uint64_t PWin32FileImp::GetEntrySize(const GPathName& path) {
  WIN32_FILE_ATTRIBUTE_DATA entry;
  ThrowIfFailed(
      GetFileAttributesExW(WinText(GToPlatformPathText(path).c_str()), GetFileExInfoStandard, &entry));
  return Combine(entry.nFileSizeHigh, entry.nFileSizeLow);
}

template <typename Imp>
GFileBase<Imp>::GFileBase(const GPathName& path, uint32_t mode) : fPath(path), fMode(mode) {
  GExceptionContextGuard context(fPath);
  // A path that the platform cannot be given is refused before its folder is made.
  static_cast<void>(GToPlatformPathText(fPath));
  if ((mode & kFileOpenAlways) != 0) {
    const GPathName parent = fPath.GetParent();
    if (!parent.IsEmpty() && !IsFolderNoThrow(parent)) CreateFolder(parent);
  }
  fPlatform.Open(fPath, mode);
}

template <typename Imp>
void GFileBase<Imp>::Reopen() {
  const uint32_t mode =
      (fMode & kFileCreateAlways) != 0 ? (fMode & ~kFileCreateAlways) | kFileOpenAlways : fMode;
  fPlatform.Open(fPath, mode);
  fPositionPending = true;
}

template <typename Imp>
void GFileBase<Imp>::SyncPosition() {
  if (!fPositionPending) return;
  fPlatform.SetPosition(fPosition);
  fPositionPending = false;
}

template <typename Imp>
uint64_t GFileBase<Imp>::GetSizeLocked() {
  if (fSize == kUnknownSize) fSize = fPlatform.IsOpen() ? fPlatform.GetSize() : Imp::GetEntrySize(fPath);
  return fSize;
}

template <typename Imp>
uint64_t GFileBase<Imp>::GetSize() {
  GCriticalSectionLock lock(fLock);
  GExceptionContextGuard context(fPath);
  return GetSizeLocked();
}

template <typename Imp>
void GFileBase<Imp>::SetPosition(uint64_t position) {
  GCriticalSectionLock lock(fLock);
  if (position == fPosition) return;
  fPosition = position;
  fPositionPending = true;
}

template <typename Imp>
int32_t GFileBase<Imp>::ReadAt(uint64_t position, GBuffer& out, int32_t maxBytes) {
  GClearBuffer(out);
  if (maxBytes <= 0) return 0;
  GCriticalSectionLock lock(fLock);
  GExceptionContextGuard context(fPath);
  if (!fPlatform.IsOpen()) Reopen();
  // Other handles cannot write the file while it is open for reading (reading is the only sharing), so
  // the size stays valid and bounds the buffer.
  const uint64_t size = GetSizeLocked();
  if (position >= size) return GInStream::kEndOfData;
  const uint32_t count =
      static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(maxBytes), size - position));
  if (position != fPosition) {
    fPosition = position;
    fPositionPending = true;
  }
  SyncPosition();
  fPositionPending = true;  // until the transfer is through
  out.SetSize(static_cast<int32_t>(count));
  const uint32_t read = fPlatform.Read(out.GetData(), count);
  out.SetSize(static_cast<int32_t>(read));
  fPositionPending = false;
  fPosition += read;
  return read == 0 ? GInStream::kEndOfData : static_cast<int32_t>(read);
}

template <typename Imp>
void GFileBase<Imp>::Write(const GBuffer& data) {
  if (data.IsEmpty()) return;
  GCriticalSectionLock lock(fLock);
  GExceptionContextGuard context(fPath);
  if (!fPlatform.IsOpen()) Reopen();
  SyncPosition();
  fPositionPending = true;  // until the transfer is through
  fPlatform.Write(data.GetData(), static_cast<uint32_t>(data.GetSize()));
  fPositionPending = false;
  fPosition += static_cast<uint64_t>(data.GetSize());
  if (fSize != kUnknownSize && fPosition > fSize) fSize = fPosition;
}

template <typename Imp>
void GFileBase<Imp>::Close() {
  GCriticalSectionLock lock(fLock);
  GExceptionContextGuard context(fPath);
  fPositionPending = true;  // a reopened handle starts at the first byte
  fPlatform.Close();
}

template class GFileBase<PWin32FileImp>;

GFileInStream::GFileInStream(const GPathName& path) : fFile(new GFile(path, kFileRead)) {}

GFileInStream::GFileInStream(std::shared_ptr<GFile> file, uint64_t position)
    : fFile(std::move(file)), fPosition(position) {}

std::unique_ptr<GInStream> GFileInStream::Clone() {
  return std::unique_ptr<GInStream>(new GFileInStream(fFile, fPosition));
}

int32_t GFileInStream::Read(GBuffer& out, int32_t maxBytes) {
  const int32_t read = fFile->ReadAt(fPosition, out, maxBytes);
  if (read > 0) fPosition += static_cast<uint64_t>(read);
  return read;
}

int64_t GFileInStream::Skip(int64_t count) {
  if (count <= 0) return 0;
  const uint64_t size = GetSize();
  const uint64_t available = size > fPosition ? size - fPosition : 0;
  const uint64_t step = std::min(static_cast<uint64_t>(count), available);
  fPosition += step;
  return static_cast<int64_t>(step);
}

GFileOutStream::GFileOutStream(const GPathName& path, bool truncate)
    : fFile(new GFile(path, kFileWrite | kFileOpenAlways | (truncate ? uint32_t{kFileCreateAlways} : 0u))) {}

int32_t GFileOutStream::Write(const GBuffer& data) {
  fFile->Write(data);
  return data.GetSize();
}

int64_t GFileOutStream::Seek(int64_t offset) {
  const uint64_t from = fFile->GetPosition();
  uint64_t to;
  if (offset < 0) {
    const uint64_t back = static_cast<uint64_t>(-(offset + 1)) + 1;  // no overflow for the smallest offset
    to = back > from ? 0 : from - back;
  } else {
    to = from + std::min(static_cast<uint64_t>(offset), ~uint64_t{0} - from);
  }
  fFile->SetPosition(to);
  return static_cast<int64_t>(to - from);
}
