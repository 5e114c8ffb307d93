// The paths and modules of the process on POSIX: the temporary folder from TMPDIR, the current folder, the
// files of the loaded modules from the dynamic loader (dladdr) and, for the main executable, /proc/self/exe;
// and the layer's own "kernel32" module of entry points looked up at run time.
#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/WinFile.h"
#include "platform/WinProcess.h"
#include "platform/WinSysInfo.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/system/ProcessRecords.h"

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

// The handle of "kernel32": the address of a byte of the layer's own, which no loaded module starts at.
const char kKernel32Module = 0;

// An entry point as GetProcAddress answers it; the cast through void (*)() is the one that C++ lets any
// function pointer take without a warning.
template <typename Function>
FARPROC EntryPoint(Function* function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

struct Kernel32Export {
  const char* name;
  FARPROC entry;
};

// The entry points the framework looks up at run time, because older Windows versions lack them.
const Kernel32Export kKernel32Exports[] = {
    {"IsWow64Process", EntryPoint(&IsWow64Process)},
    {"GetNativeSystemInfo", EntryPoint(&GetNativeSystemInfo)},
};

bool IsKernel32Name(std::u16string_view name) {
  for (std::u16string_view known : {u"kernel32", u"kernel32.dll"}) {
    if (name.size() == known.size() &&
        std::equal(name.begin(), name.end(), known.begin(), [](char16_t unit, char16_t lower) {
          return (unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit) == lower;
        })) {
      return true;
    }
  }
  return false;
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
  const DWORD copied = zzplatform::CopyModuleFileOut(zzplatform::ToWindowsPath(file), fileName, size);
  // This call tells a path cut to fit by its last error; K32GetModuleFileNameExW does not (as under Wine).
  if (copied == size && size != 0) SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return copied;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  if (moduleName == nullptr) return MainModule();
  if (IsKernel32Name(moduleName)) return const_cast<char*>(&kKernel32Module);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  // A "name" below 0x10000 is an ordinal, which the layer's module does not have.
  if (module == &kKernel32Module && reinterpret_cast<uintptr_t>(procName) > 0xFFFF) {
    for (const Kernel32Export& exported : kKernel32Exports) {
      if (std::strcmp(exported.name, procName) == 0) return exported.entry;
    }
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}
