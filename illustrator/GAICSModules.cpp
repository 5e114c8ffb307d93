#include "illustrator/GAICSModules.h"

#include "core/framework/GFramework.h"
#include "settings/GCurrentUnit.h"
#include "settings/GSettingsServices.h"

bool StartPluginModules() {
  GAddSettingsServices();
  return GInitializeFramework();
}

void CompletePluginStartup() {}

void StopPluginModules() { GTerminateFramework(); }

const char* GetExportMenuText() { return "Export to Zozuriror..."; }

void RunExportCommand(int32_t unitIndex) { SetCurrentUnit(unitIndex); }
