// The host's save-as action event ("adobe_saveDocumentAs"): checks the parameter block the plug-in filled
// and writes the current document as a PDF at its target, with the PDF preset it names from the host's
// PDF settings folder.
#pragma once

#include <string>

#include "apps/host/HostState.h"

// The answer of one save and the note the log shows with it.
struct HostSaveOutcome {
  HostError fResult = kHostNoError;
  std::string fNote;
};

// The host code of a PDF that could not be written at a target that passed the checks.
constexpr HostError kHostWriteError = HostCode("WRT!");

// Plays the event: the forced answer when there is one; 'DOC?' without a current document; 'PARM' for a
// format other than "PDF File Format", a target that is missing, not in the host's notation or in a folder
// that does not exist, a preset that is missing or empty (or not read-only when its name is bracketed:
// "[name]"), a bleed or mark offset below 0, a value of the wrong type or a page range that is empty,
// incomplete, reversed or beyond the document's pages; kHostWriteError when the PDF cannot be written;
// else 0 with the PDF written. The played parameters and the PDF are kept in the state.
HostSaveOutcome PlaySaveDocumentAs(HostState& state, const HostActionParameters& parameters);

// The host's PDF settings folder: the user's roaming application data ($XDG_CONFIG_HOME, else ~/.config)
// followed by "Adobe/Adobe PDF/Settings".
std::string GetHostPdfSettingsFolder();
