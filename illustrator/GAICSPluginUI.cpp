#include "illustrator/GAICSPluginUI.h"

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "illustrator/GAICSPluginModule.h"
#include "illustrator/GAICSPluginSupport.h"
#include "ui/GCSPUUserMessage.h"
#include "ui/GQUIApplication.h"
#include "ui/GUserMessage.h"

namespace {

// StartQtUI answers false only when the framework could not start; its start stays counted, so it is
// stopped again before the failure is raised.
void StartToolkit() {
  if (StartQtUI()) return;
  StopQtUI();
  throw GSimpleException(kErrorGeneral);
}

void InstallPresenter() { SetUserMessage(new GCSPUUserMessage); }
void RemovePresenter() { SetUserMessage(nullptr); }

constexpr GAICSModulePart kUIParts[] = {
    {&StartToolkit, &StopQtUI},
    {&StartPluginSupport, &StopPluginSupport},
};
GAICSPluginModule gPluginUI(kUIParts, &InstallPresenter, &RemovePresenter);

}  // namespace

void StartPluginUI() { gPluginUI.Start(); }

void StopPluginUI() { gPluginUI.Stop(); }
