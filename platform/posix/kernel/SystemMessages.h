// The system message table of the platform layer: the English text of every Windows error number that the
// layer sets, as FormatMessage answers it with FORMAT_MESSAGE_FROM_SYSTEM.
#pragma once

#include "platform/WinTypes.h"

namespace zzplatform {

// The English text of a system error number, without the line break that FormatMessage appends, or nullptr
// when the table has no such number.
const char* FindSystemMessage(DWORD messageId);

}  // namespace zzplatform
