// host-standin: plays Adobe Illustrator for the export plug-in on this machine (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "apps/host/HostCommandLine.h"
#include "apps/host/HostPicturesFolder.h"
#include "apps/host/HostScript.h"
#include "apps/hostdialogs/HostQtDialogDriver.h"
#include "tools/PeakResidentMemory.h"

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
  // Every run pictures its windows in a new folder of its own, which the run names at its start.
  HostPicturesFolder pictures;
  if (!pictures.Make(options.fDialogs.fPicturesFolder, &error)) {
    std::cerr << "host-standin: " << error << "\n";
    return 2;
  }
  options.fDialogs.fPicturesFolder = pictures.Path();
  int status = 0;
  {
    HostQtDialogDriver dialogs(options.fDialogs, std::cout);
    status = RunHostScript(options, dialogs, std::cout);
  }
  // The most memory the process has held resident, the plug-in's included.
  std::cout << "\nPeak resident memory: " << zztools::PeakResidentKiB() << " KiB\n";
  return status;
}
