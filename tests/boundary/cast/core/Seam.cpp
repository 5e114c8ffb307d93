// A caller of the platform that keeps to the seam: text through WinText and FrameworkText, a cast of an
// address where the call takes one in a string parameter, and casts that only a comment or a text names.
// The boundary check finds nothing here.
#include <string>

#include "platform/WinAPI.h"

void OwnModule() {}

void Query(const std::u16string& path) {
  GetFileAttributesW(WinText(path.c_str()));  // not reinterpret_cast<LPCWSTR>(path.c_str())
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&OwnModule), &module);
  const char* note = "static_cast<LPCWSTR>(text)";
  static_cast<void>(note);
}
