#include "zozuriror/ipc/windows/PWin32IPCError.h"

#include <memory>

#include "core/encodings/GPlatformEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/encodings/PWinPlatformEncoding.h"
#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "platform/WinAPI.h"

namespace {

constexpr DWORD kUserDefaultLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);  // 0x400

struct LocalFreeDeleter {
  void operator()(char* memory) const { LocalFree(memory); }
};

GString MessageOf(uint32_t error) {
  char* buffer = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, kUserDefaultLanguage, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
  const std::unique_ptr<char, LocalFreeDeleter> message(buffer);
  if (length == 0) return GString(error);
  DWORD kept = length;
  while (kept > 0 && (buffer[kept - 1] == '\n' || buffer[kept - 1] == '\r')) --kept;
  return GString(buffer, static_cast<int32_t>(kept), GetPlatformEncodingFactory()->GetSystemEncoding(), false);
}

}  // namespace

void ThrowIPCSystemError(uint32_t error) { throw GCustomException(kErrorGeneral, MessageOf(error)); }

void ThrowLastIPCSystemError() { ThrowIPCSystemError(GetLastError()); }
