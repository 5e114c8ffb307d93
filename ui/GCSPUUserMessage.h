// GCSPUUserMessage: the plug-in's user-message presenter, which the plug-in installs after the UI module's
// start. Inform, ReportError and Confirm show Qt's standard message boxes (information, critical, warning)
// parented to the default dialog parent and centred on it (GQUIMessageBox.h); every other request keeps the silent
// answers of the base presenter.
#pragma once

#include "usermessage/GUserMessage.h"

class GCSPUUserMessage : public GUserMessage {
 public:
  void Inform(const GString& title, const GString& text) override;
  void ReportError(const GString& title, const GString& text) override;
  // kAccepted only when the user pressed OK (closing the box does not confirm).
  GUserAnswer Confirm(const GString& title, const GString& text) override;
};
