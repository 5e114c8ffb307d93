// The plug-in's own modules at the host's Startup and Shutdown: their ordered start at Startup (before the
// host steps) with a closing step after the menu item is installed, and their stop in reverse order at
// Shutdown. What the menu item runs is the export command (GAICSExportCommand.h).
//
// The start-up, in its fixed order: the framework; the product identity, installed only while the start-up
// runs; the plug-in's folders and preferences (GAICSPluginPreferences.h); the IPC identifiers; the plug-in
// UI module (GAICSPluginUI.h: the UI toolkit, the plug-in support module with the Zozuriror link, the
// smart-file list, the translator and the export's texts, then the plug-in's presenter); the save-as action
// singleton (GAICSSaveAsAction.h). Each module is counted, so a second Startup counts every module twice and
// does no work twice.
#pragma once

#include "core/text/GString.h"

// How a start-up of the modules ended.
enum class GAICSStartupResult {
  kStarted,
  // A module could not start: everything it had started is stopped again, and what is left runs to tell
  // why (the framework and the failure UI, GAICSPluginUI.h), with the failure kept for ReportStartupFailure.
  kFailureKept,
  // Not even the failure UI could start; nothing of this start-up runs and nobody could be told.
  kFailed,
};

// Starts every module.
GAICSStartupResult StartPluginModules();

// True while the latest start-up failed and its failure is kept: the menu item then explains instead of
// exporting.
bool HasStartupFailure();
// Shows the kept failure under the title that the export is not available, with what to do. It never throws.
void ReportStartupFailure() noexcept;

// Runs once the menu item is installed: the window shell takes GetHostMainWindow as the source of its
// dialogs' parent window.
void CompletePluginStartup();

// Stops every module in the reverse order of StartPluginModules, one module start-up per call (a failed one
// whose failure was kept among them); does nothing when no start-up is left to stop.
void StopPluginModules();

// The text of the plug-in's menu item in the user's language (English while the string tables have none).
GString GetExportMenuText();
