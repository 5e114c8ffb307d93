// GProcessInfo: the process information service, which finds processes by their executable's file name
// (the Zozuriror application's among them) and tells whether a process runs and which are its children.
// One instance per process, installed at framework start-up and deleted when it is replaced or the framework
// stops. Failures of the system give empty results; nothing is raised.
#pragma once

#include <cstdint>

#include "core/files/GPathName.h"
#include "core/memory/GArray.h"
#include "core/text/GString.h"

class GProcessInfo {
 public:
  virtual ~GProcessInfo() = default;
  GProcessInfo(const GProcessInfo&) = delete;
  GProcessInfo& operator=(const GProcessInfo&) = delete;

  // Appends the IDs of the processes whose executable's file name equals name exactly (letter case
  // matters). Over all processes, those this process may open; or only the current user's.
  virtual void FindProcessesByName(const GString& name, GArray<uint32_t>& ids, bool currentUserOnly) = 0;
  // Empties names, then appends the executable's file name of every process found the same way.
  virtual void ListProcessNames(GArray<GString>& names, bool currentUserOnly) = 0;
  virtual uint32_t GetCurrentProcessId() = 0;
  virtual bool IsProcessRunning(uint32_t processId) = 0;
  // The IDs of the running processes whose parent is the process.
  virtual GArray<uint32_t> GetChildProcesses(uint32_t processId) = 0;
  // The file of the host process's executable.
  virtual GPathName GetExecutablePath() = 0;

 protected:
  GProcessInfo() = default;
};

// The installed service, or null outside a running framework.
GProcessInfo* GetProcessInfo();
// Installs the service (owned; null for none), deleting the one installed before.
void SetProcessInfo(GProcessInfo* processInfo);
// Whether the process may still run: false only when the installed service says it does not, so that no
// process is taken for ended on a guess.
bool MayProcessBeRunning(uint32_t processId);
