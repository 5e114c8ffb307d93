/*
 * Gives the commands their common failure endings, so that exit code 1 means failed work and 2 a
 * command line that was refused.
 */
#include "apps/zozuriror/CommandErrors.h"

#include <ostream>

#include "apps/zozuriror/StandInRegistry.h"
#include "core/errors/GException.h"
#include "zozuriror/ipc/GZozurirorJob.h"

int RunReportingErrors(const char* command, std::ostream& errors, const std::function<int()>& work) {
  try {
    // The work's own exit code passes through unchanged; exceptions other than GException are not
    // caught here.
    return work();
  } catch (const GException& e) {
    errors << kZozurirorApplicationName << " " << command << ": " << PrintableText(GetExceptionText(e))
           << " (error " << e.GetErrorCode() << ")\n";
    return 1;
  }
}

int ReportUsageError(const char* command, const std::string& reason, std::ostream& errors) {
  errors << kZozurirorApplicationName << " " << command << ": " << reason << "\nTry "
         << kZozurirorApplicationName << " " << command << " --help.\n";
  return 2;
}
