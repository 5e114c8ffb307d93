#include "apps/zozuriror/DirectoriesCommand.h"

#include <ostream>

#include "apps/zozuriror/CommandErrors.h"
#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "zozuriror/ipc/GIPCIdentifiers.h"
#include "zozuriror/ipc/GPPIPCChannel.h"
#include "zozuriror/system/GProcessInfo.h"

namespace {

constexpr char kCommand[] = "directories";

void PrintDirectory(const char* title, bool global, std::ostream& out) {
  out << title << "\n";
  GArray<GPPIPCDirectoryRecord> records;
  try {
    GPPIPCChannel(global).ReadRecords(records);
  } catch (const GException& e) {
    out << "  (unreadable: " << e.GetErrorCode() << ")\n";
    return;
  }
  for (int32_t index = 0; index < records.GetCount(); ++index) {
    const GPPIPCDirectoryRecord& record = records[index];
    const bool running = GetProcessInfo() != nullptr && GetProcessInfo()->IsProcessRunning(record.fProcessId);
    out << "  process=" << record.fProcessId << " mailbox=" << record.fNumber << " pending=" << record.fPending
        << (running ? " running" : " ended") << "\n";
  }
}

}  // namespace

int RunDirectoriesCommand(const StandInArguments&, std::ostream& out, std::ostream& errors) {
  return RunReportingErrors(kCommand, errors, [&] {
    StartIPCIdentifiers();
    PrintDirectory("session", false, out);
    PrintDirectory("global", true, out);
    StopIPCIdentifiers();
    out.flush();
    return 0;
  });
}
