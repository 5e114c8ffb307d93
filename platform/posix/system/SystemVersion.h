// The Windows system the layer plays, which the version calls and the registry's version values share so
// that they never disagree.
#pragma once

#include "platform/WinTypes.h"

namespace zzplatform {

struct SystemVersion {
  DWORD major = 10;
  DWORD minor = 0;
  DWORD build = 19045;
  BYTE productType = 1;  // VER_NT_WORKSTATION
  // Whether the process declares in its manifest that it knows Windows 8.1 and later.
  bool manifested = true;
};

// The system from ZZ_WINDOWS_VERSION: "<major>.<minor>.<build>", then optionally the product type
// ("workstation", "server" or "domaincontroller", workstation when missing) and "unmanifested". Without the
// variable (or with an empty one) a Windows 10 workstation, build 19045. False when the variable is set
// but not of that form: the version cannot be read.
bool ReadSystemVersion(SystemVersion& version);

// The version the process sees: a process without a manifest for Windows 8.1 and later sees every later
// system as 6.2 build 9200, as Windows shows it to such processes; the registry tells the real version.
SystemVersion ApparentVersion(const SystemVersion& version);

}  // namespace zzplatform
