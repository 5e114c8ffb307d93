// GQUIUserMessage: the UI toolkit's user-message presenter, installed by the UI module's start while the
// default one is in place. Its messages are Qt message boxes centred on their owner (GQUIMessageBox.h):
// Inform (OK, information icon), ReportError (OK, critical), Confirm (OK and Cancel, warning), AskYesNo
// (Yes and No, question), each with its first button as the default. InformOnce shows the toolkit's alert
// dialog with "Don't show this message again"; files are chosen in Qt's file dialogs and passwords in the
// toolkit's password dialogs.
#pragma once

#include "usermessage/GUserMessage.h"

class GQUIUserMessage : public GUserMessage {
 public:
  // Confirm of the current presenter.
  GUserAnswer ConfirmAlt(const GString& title, const GString& text) override;
  void Inform(const GString& title, const GString& text) override;
  void ReportError(const GString& title, const GString& text) override;
  GUserAnswer Confirm(const GString& title, const GString& text) override;
  GUserAnswer AskYesNo(const GString& title, const GString& text) override;
  GUserAnswer ChooseFileToOpen(const GString& title, const GString& filter, GPathName& out) override;
  // The filter offers the types' extensions as "Supported Files", and "All Files".
  GUserAnswer ChooseFileOfTypes(const GString& title, const GArray<int32_t>& fileTypes, GPathName& out) override;
  bool ChooseFileToSave(const GString& title, const GString& filter, const GString& name, GPathName& out) override;
  // Shows nothing while dontShowAgain is set; sets it when the box was ticked and the message ended with OK.
  GUserAnswer InformOnce(const GString& title, const GString& text, bool& dontShowAgain, bool withCancel) override;
  bool AskPassword(const GString& title, const GString& text, GBuffer& out) override;
  bool AskNewPassword(const GString& title, const GString& text, GString& out) override;
};
