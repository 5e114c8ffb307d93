// GSystemInfo: the system information service, which writes a diagnostic report of the machine: its
// processor, its Windows version and its memory. One instance per process, installed at framework start-up
// and deleted when it is replaced or the framework stops.
#pragma once

#include "core/text/GString.h"

class GSystemInfo {
 public:
  virtual ~GSystemInfo() = default;
  GSystemInfo(const GSystemInfo&) = delete;
  GSystemInfo& operator=(const GSystemInfo&) = delete;

  // Appends the report's lines to report. Each line is a label, a tab, the value, its unit and a line feed;
  // the lines come in groups, each ended by a line that holds only a tab.
  virtual void WriteReport(GString& report) = 0;

 protected:
  GSystemInfo() = default;
};

// The installed service, or null outside a running framework.
GSystemInfo* GetSystemInfoService();
// Installs the service (owned; null for none), deleting the one installed before.
void SetSystemInfoService(GSystemInfo* systemInfo);
