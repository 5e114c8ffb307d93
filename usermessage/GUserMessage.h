// GUserMessage: the process-wide user-message presenter. Code that has something to tell the user or to ask
// does not open dialogs itself; it asks the presenter that GetUserMessage answers. This base class is the
// framework's silent presenter: it shows nothing and gives the answers listed with each operation, so that
// code raising messages while no user interface runs does not fail. The UI toolkit installs a presenter of
// Qt message boxes (GQUIUserMessage), the plug-in its own (GCSPUUserMessage).
//
// Presenting never reports a failure. Presenters are called on the thread that runs the user interface;
// each call blocks until the user has answered.
#pragma once

#include <cstdint>

#include "core/files/GPathName.h"
#include "core/memory/GArray.h"
#include "core/memory/GNonCopyable.h"
#include "core/text/GBuffer.h"
#include "core/text/GString.h"

// The answer of a question the user can decline. Its bool value is the presenters' result, where true
// stands for "not accepted": the user did not confirm, did not answer yes, or cancelled.
enum class GUserAnswer : bool { kAccepted = false, kNotAccepted = true };

class GUserMessage : private GNonCopyable {
 public:
  GUserMessage() = default;

  // As Confirm. Base: kNotAccepted.
  virtual GUserAnswer ConfirmAlt(const GString& title, const GString& text);
  virtual void Inform(const GString& title, const GString& text);
  virtual void ReportError(const GString& title, const GString& text);
  // OK or Cancel. Base: kNotAccepted.
  virtual GUserAnswer Confirm(const GString& title, const GString& text);
  // Yes or No. Base: kNotAccepted.
  virtual GUserAnswer AskYesNo(const GString& title, const GString& text);
  // Lists of paths asked for; no presenter of this system offers them. Base: empties the list, answers true.
  virtual bool PathListRequestA(const GString& title, const GString& text, GArray<GPathName>& list);
  virtual bool PathListRequestB(const GString& title, const GString& text, GArray<GPathName>& list);
  // A file to open, with a file-dialog filter ("Text Files (*.txt)"), or with file types of the file-type
  // registry (GFileTypes.h). Base: kNotAccepted (cancelled).
  virtual GUserAnswer ChooseFileToOpen(const GString& title, const GString& filter, GPathName& out);
  virtual GUserAnswer ChooseFileOfTypes(const GString& title, const GArray<int32_t>& fileTypes, GPathName& out);
  // Base: false.
  virtual bool FlagRequest();
  // A file to save, proposing a name; true when the user chose one. Base: false.
  virtual bool ChooseFileToSave(const GString& title, const GString& filter, const GString& name, GPathName& out);
  // A message with "Don't show this message again"; dontShowAgain is the caller's memory of that answer.
  // kNotAccepted when the user cancelled. Base: kAccepted.
  virtual GUserAnswer InformOnce(const GString& title, const GString& text, bool& dontShowAgain, bool withCancel);
  // A password (as UTF-8 bytes), or a new one typed twice; true when the user gave one. Base: empties out,
  // answers false.
  virtual bool AskPassword(const GString& title, const GString& text, GBuffer& out);
  virtual bool AskNewPassword(const GString& title, const GString& text, GString& out);
  virtual ~GUserMessage() = default;
};

// The current presenter; a silent base presenter is made on first use when none is installed.
GUserMessage* GetUserMessage();
// Deletes the current presenter and installs the given one (the registry owns it; null allowed, and then
// GetUserMessage makes a silent one again when asked). Installing null makes the registry's presenter the
// default one again.
void SetUserMessage(GUserMessage* presenter);
// True until a presenter other than null was installed (and again after null was).
bool IsDefaultUserMessage();
