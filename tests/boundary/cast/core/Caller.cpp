// A caller of the platform that casts text to Windows strings instead of passing it through WinText: each of
// the three casts below is refused by the boundary check (tests/CMakeLists.txt runs the check on this tree).
#include <string>

#include "platform/WinAPI.h"

void Open(const std::u16string& path) {
  CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  GetFileAttributesW(static_cast<const WCHAR *>(path.c_str()));
  std::u16string buffer(MAX_PATH, u'\0');
  GetCurrentDirectoryW(MAX_PATH, (LPWSTR)buffer.data());
}
