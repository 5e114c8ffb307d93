// A Windows part that a public header includes, with the platform in its header.
#pragma once

#include "platform/WinAPI.h"

struct PWinSection {
  HANDLE handle;
};
