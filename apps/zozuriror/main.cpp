// DeduvuzAvavarozoRiz.exe: plays the Zozuriror application for the export plug-in on this machine (see
// --help). It runs on the project's framework, as the real application's peer code would.
#include <iostream>
#include <string>
#include <vector>

#include "apps/zozuriror/ZozurirorCommands.h"
#include "core/framework/GFramework.h"
#include "settings/GSettingsServices.h"
#include "zozuriror/ipc/GZozurirorJob.h"
#include "zozuriror/system/GPlatformInfoServices.h"

int main(int argc, char** argv) {
  GAddSettingsServices();
  GAddPlatformInfoServices();
  if (!GInitializeFramework()) {
    std::cerr << kZozurirorApplicationName << ": the framework could not start\n";
    return 1;
  }
  const int result = RunZozurirorCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  GTerminateFramework();
  return result;
}
