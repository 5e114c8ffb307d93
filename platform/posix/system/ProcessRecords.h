// The processes of the machine as the kernel shows them in /proc: what the snapshot and the session
// enumeration list, and the executable of a process. Also the copy-out rule of the module-file calls.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace zzplatform {

struct ProcessRecord {
  DWORD id = 0;
  DWORD parentId = 0;
  DWORD threadCount = 0;
  uid_t user = 0;         // the effective user, whose process it is
  std::string imageName;  // the file name of the executable (see ListProcesses)
};

// The running processes, in the order of /proc. Processes that have ended but are not yet reaped (zombies)
// are not running and not listed. The image name is the name of the executable's file, read from the
// process's executable link; where the kernel does not show that link (other users' processes, unless the
// caller is root), the name of the first word of the process's command line, and empty for kernel threads.
// The 15-character command name of the kernel is never used.
std::vector<ProcessRecord> ListProcesses();
// The record of one running process; false for an id that names no running process (a thread's id names
// none).
bool ReadProcessRecord(DWORD id, ProcessRecord& record);
// The POSIX path of a process's executable; false with errno set when the kernel does not show it.
bool ReadImagePath(DWORD id, std::string& path);
// The address of the first byte of the process's code, which the caller may read when it may read the
// process's memory; 0 when the kernel does not tell.
uintptr_t CodeStartOf(DWORD id);

// Copies a module's file path into a caller's buffer of size units as the module-file calls do: a buffer
// too small receives the path cut to size - 1 units and the terminator, the answer is then size (the last
// error unchanged); otherwise the answer is the length of the path. No buffer at all gives 0 and
// ERROR_INSUFFICIENT_BUFFER.
DWORD CopyModuleFileOut(const std::u16string& path, LPWSTR buffer, DWORD size);

}  // namespace zzplatform
