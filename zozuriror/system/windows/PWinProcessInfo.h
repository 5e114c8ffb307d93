// PWinProcessInfo: the process information service on Windows. Over all processes it walks the tool-help
// snapshot and reads each process's executable through a process handle; for the current user only it
// takes the terminal services' list of processes with their users' SIDs.
#pragma once

#include "zozuriror/system/GProcessInfo.h"

class PWinProcessInfo : public GProcessInfo {
 public:
  PWinProcessInfo() = default;

  void FindProcessesByName(const GString& name, GArray<uint32_t>& ids, bool currentUserOnly) override;
  void ListProcessNames(GArray<GString>& names, bool currentUserOnly) override;
  uint32_t GetCurrentProcessId() override;
  bool IsProcessRunning(uint32_t processId) override;
  GArray<uint32_t> GetChildProcesses(uint32_t processId) override;
  GPathName GetExecutablePath() override;
};
