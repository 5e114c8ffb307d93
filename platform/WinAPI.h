// The subset of the Windows API that the framework calls. On Windows this is the system's own headers; on
// POSIX it is the platform layer's declarations, implemented in platform/posix/.
#pragma once

#include "platform/WinTypes.h"
#ifndef _WIN32
#include "platform/WinBase.h"
#include "platform/WinCOM.h"
#include "platform/WinCRT.h"
#include "platform/WinError.h"
#include "platform/WinFile.h"
#include "platform/WinMemory.h"
#include "platform/WinNls.h"
#include "platform/WinProcess.h"
#include "platform/WinReg.h"
#include "platform/WinSecurity.h"
#include "platform/WinShell.h"
#include "platform/WinSync.h"
#include "platform/WinSysInfo.h"
#include "platform/WinTlHelp.h"
#include "platform/WinUser.h"
#include "platform/WinVersion.h"
#include "platform/WinWTS.h"
#else
#include <io.h>
#include <sys/stat.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <psapi.h>
#include <wtsapi32.h>
#define SECURITY_WIN32
#include <security.h>
#endif
