#include "illustrator/GAICSModules.h"

#include <exception>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/framework/GFramework.h"
#include "core/memory/GCountedModule.h"
#include "illustrator/GAICSHostWindow.h"
#include "illustrator/GAICSPluginModule.h"
#include "illustrator/GAICSPluginPreferences.h"
#include "illustrator/GAICSPluginUI.h"
#include "illustrator/GAICSProductIdentity.h"
#include "illustrator/GAICSSaveAsAction.h"
#include "saveas/GSaveAsErrors.h"
#include "ui/GQUIApplication.h"
#include "ui/GQUIServices.h"
#include "usermessage/GUserMessage.h"
#include "zozuriror/ipc/GIPCIdentifiers.h"
#include "zozuriror/system/GPlatformInfoServices.h"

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

// The failure of the latest start-up that failed, as the failing module described it, and the count of
// failed start-ups whose failure UI still runs.
GServiceInstance<GString> gStartupFailure;
int gFailedStartups = 0;

// The description of the exception being handled, with its contexts (the path it was working on).
GString DescribeCurrentFailure() {
  try {
    throw;
  } catch (const GException& failure) {
    return failure.GetFullDescription().Resolve();
  } catch (const std::exception& failure) {
    return GString(failure.what());
  } catch (...) {
    return GSimpleException(kErrorGeneral).GetDescription().Resolve();
  }
}

// A start-up that failed before the plug-in's presenter was up has told nobody: the failure is kept and the
// failure UI started, so that the menu item can show it once the host has its window up and the user asks
// for the export. A box at this point would come up while the host is still starting, without a window to
// sit over.
GAICSStartupResult KeepStartupFailure(const GString& failure) {
  try {
    StartPluginFailureUI();
  } catch (...) {
    return GAICSStartupResult::kFailed;
  }
  gStartupFailure.Replace(new GString(failure));
  ++gFailedStartups;
  return GAICSStartupResult::kFailureKept;
}

}  // namespace

GAICSStartupResult StartPluginModules() {
  AddPluginServices();
  if (!GInitializeFramework()) {
    GTerminateFramework();  // a failed start stays counted
    return GAICSStartupResult::kFailed;
  }
  GString failure;
  try {
    const GAICSStartupIdentity identity;
    gPluginModules.Start();
    return GAICSStartupResult::kStarted;
  } catch (...) {
    // The modules have undone this start; the framework still runs for the failure's texts.
    failure = DescribeCurrentFailure();
  }
  const GAICSStartupResult result = KeepStartupFailure(failure);
  if (result == GAICSStartupResult::kFailed) GTerminateFramework();
  return result;
}

bool HasStartupFailure() { return gStartupFailure.IsLive() && gPluginModules.GetStartCount() == 0; }

void ReportStartupFailure() noexcept {
  try {
    GString text = GetSaveAsText(kErrorStartupFailed);
    text.Format(*gStartupFailure.Get());
    GetUserMessage()->ReportError(GetSaveAsText(kTextExportNotAvailable), text);
  } catch (...) {
    // Nothing is left to tell the user with.
  }
}

void CompletePluginStartup() { SetHostWindowProvider(&GetHostMainWindow); }

void StopPluginModules() {
  if (gPluginModules.GetStartCount() > 0) {
    gPluginModules.Stop();
  } else if (gFailedStartups > 0) {
    StopPluginFailureUI();
    if (--gFailedStartups == 0) gStartupFailure.Release();
  } else {
    return;
  }
  GTerminateFramework();
}

GString GetExportMenuText() { return GetSaveAsText(kTextExportMenuItem); }
