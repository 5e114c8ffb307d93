// The subset of the Windows API that the framework calls. On Windows this is the system's own headers; on
// POSIX it is the platform layer's declarations, implemented in platform/posix/.
#pragma once

#include "platform/WinTypes.h"
#ifndef _WIN32
#include "platform/WinError.h"
#include "platform/WinBase.h"
#include "platform/WinNls.h"
#include "platform/WinFile.h"
#include "platform/WinCOM.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"
#else
#include <objbase.h>
#include <shlobj.h>
#endif
