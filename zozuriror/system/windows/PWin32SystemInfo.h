// PWin32SystemInfo: the system information service on Windows: the processor from the registry and the
// system information, the version from GetVersionExA and the memory from GlobalMemoryStatusEx, in MiB. A
// group whose system call fails has no value lines.
#pragma once

#include "zozuriror/system/GSystemInfo.h"

class PWin32SystemInfo : public GSystemInfo {
 public:
  PWin32SystemInfo() = default;

  void WriteReport(GString& report) override;
};
