#include "export/GZipFileFunctions.h"

#include "platform/WinAPI.h"

namespace {

// What minizip holds for an open archive file: the handle and the error of the last call that failed.
struct PlatformZipFile {
  HANDLE handle;
  DWORD error;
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
  DWORD access = GENERIC_READ;
  DWORD share = FILE_SHARE_READ;
  DWORD disposition = OPEN_EXISTING;
  if ((mode & ZLIB_FILEFUNC_MODE_CREATE) != 0) {
    access = GENERIC_READ | GENERIC_WRITE;
    share = 0;
    disposition = CREATE_ALWAYS;
  } else if ((mode & ZLIB_FILEFUNC_MODE_EXISTING) != 0) {
    access = GENERIC_READ | GENERIC_WRITE;
    share = 0;
  }
  const HANDLE handle = CreateFileW(static_cast<LPCWSTR>(filename), access, share, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return new PlatformZipFile{handle, 0};
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
  DWORD read = 0;
  if (!ReadFile(FileOf(stream)->handle, buffer, static_cast<DWORD>(size), &read, nullptr)) return Failed(stream, uLong{0});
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
  LARGE_INTEGER distance{};
  distance.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(FileOf(stream)->handle, distance, nullptr, method)) return Failed(stream, -1L);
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
