#include "illustrator/GAICSModules.h"

#include "core/framework/GFramework.h"
#include "export/GSaveAsErrors.h"
#include "illustrator/GAICSHostWindow.h"
#include "illustrator/GAICSPluginModule.h"
#include "illustrator/GAICSPluginPreferences.h"
#include "illustrator/GAICSPluginUI.h"
#include "illustrator/GAICSProductIdentity.h"
#include "illustrator/GAICSSaveAsAction.h"
#include "ui/GQUIApplication.h"
#include "ui/GQUIServices.h"
#include "zozuriror/GIPCIdentifiers.h"
#include "zozuriror/GPlatformInfoServices.h"

namespace {

// The save-as action singleton as a counted module: made at the first start, deleted at the last stop.
void CreateAction() { CreateSaveAsAction(); }
GAICSPluginModule gSaveAsAction(&CreateAction, &DeleteSaveAsAction);

void StartSaveAsAction() { gSaveAsAction.Start(); }
void StopSaveAsAction() { gSaveAsAction.Stop(); }

// The modules on the framework, in the order of the start-up. The save-as action singleton, which needs
// every one of them, comes last, and so goes first at the shut-down.
constexpr GAICSModulePart kPluginParts[] = {
    {&StartPluginPreferences, &StopPluginPreferences},
    {&StartIPCIdentifiers, &StopIPCIdentifiers},
    {&StartPluginUI, &StopPluginUI},
    {&StartSaveAsAction, &StopSaveAsAction},
};
// Counts the plug-in's module start-ups, and with them its starts of the framework.
GAICSPluginModule gPluginModules(kPluginParts, nullptr, nullptr);

// The plug-in is the composition root: the layers it uses take part in the framework's start-up.
void AddPluginServices() {
  GAddUIServices();
  GAddPlatformInfoServices();
}

}  // namespace

bool StartPluginModules() {
  AddPluginServices();
  if (!GInitializeFramework()) {
    GTerminateFramework();  // a failed start stays counted
    return false;
  }
  try {
    const GAICSStartupIdentity identity;
    gPluginModules.Start();
    return true;
  } catch (...) {
    // The failing module has told the user, and the modules have undone this start.
  }
  GTerminateFramework();
  return false;
}

void CompletePluginStartup() { SetHostWindowProvider(&GetHostMainWindow); }

void StopPluginModules() {
  if (gPluginModules.GetStartCount() == 0) return;
  gPluginModules.Stop();
  GTerminateFramework();
}

GString GetExportMenuText() { return GetSaveAsText(kTextExportMenuItem); }
