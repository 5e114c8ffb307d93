// The system error of the Zozuriror link's kernel objects: GCustomException kErrorGeneral (2450) whose text
// is Windows' message for the error number, as FormatMessageA gives it in the user's default language,
// converted from the system code page and without its line break; the number in decimal when Windows has no
// message for it.
#pragma once

#include <cstdint>

[[noreturn]] void ThrowIPCSystemError(uint32_t error);
// The same for the thread's last error.
[[noreturn]] void ThrowLastIPCSystemError();
