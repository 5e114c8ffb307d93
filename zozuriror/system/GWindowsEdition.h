// The running Windows edition: a code that names the version and whether it is a workstation or a server
// edition, which decides how kernel objects are named; and the tests made of the version.
#pragma once

#include <cstdint>

// The edition codes; the server edition of each version is its workstation code plus one.
enum GWindowsEditionCode : int32_t {
  kEditionUnknown = 0,         // not a Windows NT platform, or the version could not be read
  kEditionOtherNT = 3000,      // an NT version not listed here
  kEditionWindows2000 = 3003,  // 5.0
  kEditionWindowsXP = 3005,    // 5.1
  kEditionWindowsXP64 = 3007,  // 5.2, whose server edition is Server 2003
  kEditionVista = 3009,        // 6.0
  kEditionWindows7 = 3011,     // 6.1
  kEditionWindows8 = 3013,     // 6.2
  kEditionWindows81 = 3015,    // 6.3
  kEditionWindows10 = 3017,    // 10.0 below build 22000, or 6.4
  kEditionWindows11 = 3019,    // 10.0 from build 22000
};

// The code of the running edition. It is computed on the first call that yields a code other than 0 and
// kept from then on; failing calls give 0 (or the kept code) or 3000, never an exception.
int32_t GetWindowsEditionCode();
// Whether the system is no workstation (a server or a domain controller).
bool IsServerEdition();
// Whether the system is exactly the version major.minor.
bool IsWindowsVersion(uint32_t major, uint32_t minor);
// True unless the system is Windows 2000, XP or Server 2003 (codes 3003 to 3008) with an ANSI code page
// other than Japanese (932); the framework start consults it.
bool IsCurrentWindowsSupported();
