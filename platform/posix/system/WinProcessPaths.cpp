// The paths of the process on POSIX: the temporary folder from TMPDIR, the current folder, and the files of
// the loaded modules from the dynamic loader (dladdr) and, for the main executable, /proc/self/exe.
#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/WinFile.h"
#include "platform/posix/files/PathMapping.h"

namespace {

constexpr char kDefaultTemporaryFolder[] = "/tmp";
constexpr DWORD kModuleReferenceFlags =
    GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;

// The load address of the main executable, which is its module handle.
HMODULE MainModule() {
  Dl_info info;
  const auto programHeaders = reinterpret_cast<const void*>(getauxval(AT_PHDR));
  return dladdr(programHeaders, &info) != 0 ? info.dli_fbase : nullptr;
}

// The file of a module: the executable's from the kernel, a library's from the loader.
bool ModuleFile(HMODULE module, std::string& file) {
  if (module == nullptr || module == MainModule()) {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    if (length <= 0 || static_cast<size_t>(length) >= sizeof(path)) return false;
    file.assign(path, length);
    return true;
  }
  Dl_info info;
  if (dladdr(module, &info) == 0 || info.dli_fbase != module || info.dli_fname == nullptr) return false;
  // A library loaded by a relative name keeps that name in the loader.
  char* absolute = realpath(info.dli_fname, nullptr);
  if (absolute == nullptr) return false;
  file = absolute;
  std::free(absolute);
  return true;
}

}  // namespace

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
  const char* variable = std::getenv("TMPDIR");
  std::string folder = variable != nullptr && *variable != '\0' ? variable : kDefaultTemporaryFolder;
  if (folder.front() != '/') {
    std::string current;
    if (!zzplatform::CurrentFolder(current)) {
      SetLastError(zzplatform::ErrorFromErrno(errno));
      return 0;
    }
    folder = current + "/" + folder;
  }
  std::u16string path = zzplatform::ToWindowsPath(folder);
  if (path.back() != u'\\') path += u'\\';
  return zzplatform::CopyPathOut(path, buffer, bufferLength);
}

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer) {
  std::string folder;
  if (!zzplatform::CurrentFolder(folder)) {
    SetLastError(zzplatform::ErrorFromErrno(errno));
    return 0;
  }
  return zzplatform::CopyPathOut(zzplatform::ToWindowsPath(folder), buffer, bufferLength);
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
  const DWORD referenceFlags = flags & kModuleReferenceFlags;
  if (module == nullptr || (flags & ~(kModuleReferenceFlags | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) != 0 ||
      referenceFlags == 0 || referenceFlags == kModuleReferenceFlags) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *module = nullptr;
  Dl_info info;
  if ((flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) != 0) {
    if (dladdr(moduleName, &info) != 0) *module = info.dli_fbase;
  } else if (moduleName == nullptr) {
    *module = MainModule();
  }
  if (*module == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  std::string file;
  if (!ModuleFile(module, file)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const std::u16string path = zzplatform::ToWindowsPath(file);
  if (fileName == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A buffer too small receives the path cut to fit, with its terminator.
  const DWORD copied = static_cast<DWORD>(std::min<size_t>(path.size(), size - 1));
  std::copy_n(path.begin(), copied, fileName);
  fileName[copied] = u'\0';
  if (copied < path.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return copied;
}
