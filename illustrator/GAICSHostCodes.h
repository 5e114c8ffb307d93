// The host's answers as the export reports them: the texts of the host error codes, each "Plug-in Error: %1"
// with the text of the code's meaning, and the error list of the Illustrator part.
#pragma once

#include <cstdint>

#include "core/errors/GFrameworkErrors.h"
#include "core/text/GString.h"
#include "hostinterface/AIHostInterface.h"

// The Illustrator part's own texts, in the form of ZZ_FRAMEWORK_ERRORS: "!IMP" needs a text that says what
// it means, and the ID 7201 of that text elsewhere is a document kind's name ("PostScript Document").
#define ZZ_ILLUSTRATOR_ERRORS(X) X(kErrorHostNotImplemented, 30061000, "Not Implemented")

enum GIllustratorError : int32_t { ZZ_ILLUSTRATOR_ERRORS(ZZ_ERROR_ENUMERATOR) };

// Registers the texts ("enUS", WinAnsi); texts already there (from string files) are kept.
void RegisterIllustratorErrorTexts();

// Codes of the host and of the plug-in's own host calls beyond those of AIHostInterface.h.
constexpr HostError kHostCantAcquireError = HostCode("!Acq");  // a suite the export needs is missing
constexpr HostError kHostPresetMessageError = HostCode("EN?P");
constexpr HostError kHostUserStoppedError = HostCode("STOP");
constexpr HostError kHostUserStoppedLowerError = HostCode("stop");
constexpr HostError kHostFileWriteError = HostCode("WRT!");  // the save-as event could not write the file

// What a host answer leaves for the export.
struct GAICSHostOutcome {
  GString fErrorText;       // empty for success and for a cancelled save
  bool fCancelled = false;  // the user stopped the save in the host
};

// The outcome of the code. For "EN?P" the text is presetMessage (the message of the Zozuriror's preset
// entry; null when there is no entry), or the generic text when that is null or empty.
GAICSHostOutcome DescribeHostCode(HostError code, const GString* presetMessage);

// "Plug-in Error: %1" with the text of the ID; the generic text is that of kErrorUnknown.
GString MakePluginErrorText(int32_t textId);
