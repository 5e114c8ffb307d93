#include "export/GZipFileFunctions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/WinAPI.h"

namespace {

// A file opened for reading is read through windows of this size, aligned to it: minizip reads the headers
// a field at a time and looks for the end of the central directory backwards in 1 KB steps, which would
// otherwise be a system call each. A package (a preset of a few hundred KB, compressed) fits in one.
constexpr uint64_t kWindowBytes = 256 * 1024;

// What minizip holds for an open archive file: the handle and the error of the last call that failed; when
// it is only read, the position minizip reads at and the window of the file held in memory.
struct PlatformZipFile {
  PlatformZipFile(HANDLE file, bool onlyRead) : handle(file), readOnly(onlyRead) {}

  HANDLE handle;
  DWORD error = 0;
  bool readOnly;
  uint64_t position = 0;
  uint64_t windowStart = 0;
  std::vector<uint8_t> window;
};

PlatformZipFile* FileOf(voidpf stream) { return static_cast<PlatformZipFile*>(stream); }

// Remembers the thread's last error for minizip's error test; answers failure.
template <typename T>
T Failed(voidpf stream, T failure) {
  FileOf(stream)->error = GetLastError() != 0 ? GetLastError() : ERROR_GEN_FAILURE;
  return failure;
}

voidpf ZCALLBACK Open(voidpf, const void* filename, int mode) {
  if (filename == nullptr) return nullptr;
  // Reading (unzip passes the read and the existing bits) shares the file with other readers; an archive
  // opened to be written, existing or new, is the caller's alone.
  const bool onlyRead = (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ;
  DWORD access = GENERIC_READ;
  DWORD share = FILE_SHARE_READ;
  DWORD disposition = OPEN_EXISTING;
  if (!onlyRead) {
    access = GENERIC_READ | GENERIC_WRITE;
    share = 0;
    if ((mode & ZLIB_FILEFUNC_MODE_CREATE) != 0) disposition = CREATE_ALWAYS;
  }
  const HANDLE handle = CreateFileW(WinText(static_cast<const char16_t*>(filename)), access, share, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return new PlatformZipFile(handle, onlyRead);
}

bool MoveTo(HANDLE handle, uint64_t position) {
  LARGE_INTEGER distance{};
  distance.QuadPart = static_cast<LONGLONG>(position);
  return SetFilePointerEx(handle, distance, nullptr, FILE_BEGIN) != FALSE;
}

// Reads count bytes at the position into buffer; false with the last error set when the file refuses.
bool ReadAt(HANDLE handle, uint64_t position, void* buffer, DWORD count, DWORD& read) {
  read = 0;
  return MoveTo(handle, position) && ReadFile(handle, buffer, count, &read, nullptr) != FALSE;
}

// Serves a read from the windows, filling the window that holds the position when it is not held; a read
// of at least a window goes to the file at once. done counts the bytes delivered (fewer at the end of the
// file); false with the last error set when the file refuses.
bool ReadThroughWindows(PlatformZipFile& file, uint8_t* buffer, uLong size, uLong& done) {
  done = 0;
  while (done < size) {
    const uint64_t offset = file.position - file.windowStart;
    if (file.position >= file.windowStart && offset < file.window.size()) {
      const uLong count = static_cast<uLong>(std::min<uint64_t>(file.window.size() - offset, size - done));
      std::memcpy(buffer + done, file.window.data() + offset, count);
      done += count;
      file.position += count;
      continue;
    }
    DWORD read = 0;
    if (size - done >= kWindowBytes) {
      if (!ReadAt(file.handle, file.position, buffer + done, static_cast<DWORD>(size - done), read)) return false;
      file.position += read;
      done += read;
      return true;
    }
    file.windowStart = file.position - file.position % kWindowBytes;
    file.window.resize(kWindowBytes);
    const bool filled = ReadAt(file.handle, file.windowStart, file.window.data(), kWindowBytes, read);
    file.window.resize(filled ? read : 0);
    if (!filled) return false;
    if (file.position - file.windowStart >= read) return true;  // the end of the file
  }
  return true;
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
  PlatformZipFile& file = *FileOf(stream);
  if (file.readOnly) {
    uLong done = 0;
    return ReadThroughWindows(file, static_cast<uint8_t*>(buffer), size, done) ? done : Failed(stream, uLong{0});
  }
  DWORD read = 0;
  if (!ReadFile(file.handle, buffer, static_cast<DWORD>(size), &read, nullptr)) return Failed(stream, uLong{0});
  return read;
}

uLong ZCALLBACK Write(voidpf, voidpf stream, const void* buffer, uLong size) {
  DWORD written = 0;
  if (!WriteFile(FileOf(stream)->handle, buffer, static_cast<DWORD>(size), &written, nullptr)) {
    return Failed(stream, uLong{0});
  }
  return written;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) {
  if (FileOf(stream)->readOnly) return FileOf(stream)->position;
  LARGE_INTEGER zero{};
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(FileOf(stream)->handle, zero, &position, FILE_CURRENT)) {
    return Failed(stream, static_cast<ZPOS64_T>(-1));
  }
  return static_cast<ZPOS64_T>(position.QuadPart);
}

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  DWORD method;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: method = FILE_BEGIN; break;
    case ZLIB_FILEFUNC_SEEK_CUR: method = FILE_CURRENT; break;
    case ZLIB_FILEFUNC_SEEK_END: method = FILE_END; break;
    default: return -1;
  }
  PlatformZipFile& file = *FileOf(stream);
  if (file.readOnly && method != FILE_END) {
    file.position = method == FILE_BEGIN ? offset : file.position + offset;
    return 0;
  }
  LARGE_INTEGER distance{};
  distance.QuadPart = static_cast<LONGLONG>(offset);
  LARGE_INTEGER moved{};
  if (!SetFilePointerEx(file.handle, distance, &moved, method)) return Failed(stream, -1L);
  file.position = static_cast<uint64_t>(moved.QuadPart);
  return 0;
}

int ZCALLBACK Close(voidpf, voidpf stream) {
  const BOOL closed = CloseHandle(FileOf(stream)->handle);
  delete FileOf(stream);
  return closed ? 0 : -1;
}

int ZCALLBACK TestError(voidpf, voidpf stream) { return FileOf(stream)->error != 0 ? 1 : 0; }

}  // namespace

void FillPlatformZipFileFunctions(zlib_filefunc64_def& functions) {
  functions.zopen64_file = &Open;
  functions.zread_file = &Read;
  functions.zwrite_file = &Write;
  functions.ztell64_file = &Tell;
  functions.zseek64_file = &Seek;
  functions.zclose_file = &Close;
  functions.zerror_file = &TestError;
  functions.opaque = nullptr;
}
