// host-standin: plays Adobe Illustrator for the export plug-in on this machine (see --help).
#include <sys/resource.h>

#include <iostream>
#include <string>
#include <vector>

#include "apps/host/HostCommandLine.h"
#include "apps/host/HostQtDialogDriver.h"
#include "apps/host/HostScript.h"

namespace {

// The most memory the process has held resident so far, the plug-in's included, as the kernel counts it.
void ShowPeakResidentMemory(std::ostream& out) {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return;
  out << "\nPeak resident memory: " << usage.ru_maxrss << " KiB\n";  // Linux counts it in KiB
}

}  // namespace

int main(int argc, char** argv) {
  HostOptions options;
  std::string error;
  if (!ParseHostCommandLine(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    std::cerr << "host-standin: " << error << "\nTry host-standin --help.\n";
    return 2;
  }
  if (options.fHelp) {
    std::cout << GetHostUsage();
    return 0;
  }
  int status = 0;
  {
    HostQtDialogDriver dialogs(options.fDialogs, std::cout);
    status = RunHostScript(options, dialogs, std::cout);
  }
  ShowPeakResidentMemory(std::cout);
  return status;
}
