// A Windows part that only .cpp files include: its header may hold the platform.
#pragma once

#include "platform/WinAPI.h"

struct PWinQuery {
  HANDLE process;
};
