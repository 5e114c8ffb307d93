#include "illustrator/GAICSPluginUI.h"

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "illustrator/GAICSPluginModule.h"
#include "illustrator/GAICSPluginSupport.h"
#include "ui/GCSPUUserMessage.h"
#include "ui/GQUIApplication.h"
#include "usermessage/GUserMessage.h"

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
GAICSPluginModule gPresenter(&InstallPresenter, &RemovePresenter);

void StartPresenter() { gPresenter.Start(); }
void StopPresenter() { gPresenter.Stop(); }

constexpr GAICSModulePart kUIParts[] = {
    {&StartToolkit, &StopQtUI},
    {&StartPluginSupport, &StopPluginSupport},
    {&StartPresenter, &StopPresenter},
};
GAICSPluginModule gPluginUI(kUIParts, nullptr, nullptr);

// The failure UI speaks the user's language where it can; languages that cannot start (the failure to show
// may be theirs) leave the built-in English texts.
bool gFailureUIHasLanguages = false;
void StartLanguagesIfPossible() {
  try {
    StartPluginLanguages();
    gFailureUIHasLanguages = true;
  } catch (...) {
  }
}
void StopLanguagesIfStarted() {
  if (gFailureUIHasLanguages) StopPluginLanguages();
  gFailureUIHasLanguages = false;
}

constexpr GAICSModulePart kFailureUIParts[] = {
    {&StartToolkit, &StopQtUI},
    {&StartPresenter, &StopPresenter},
};
GAICSPluginModule gFailureUI(kFailureUIParts, &StartLanguagesIfPossible, &StopLanguagesIfStarted);

}  // namespace

void StartPluginUI() { gPluginUI.Start(); }

void StopPluginUI() { gPluginUI.Stop(); }

void StartPluginFailureUI() { gFailureUI.Start(); }

void StopPluginFailureUI() { gFailureUI.Stop(); }
