// A public header that keeps the platform out of itself but includes a Windows part that does not: the
// boundary check follows the include and refuses the Windows part's include of the platform.
#pragma once

#include "zozuriror/ipc/windows/PWinSection.h"
