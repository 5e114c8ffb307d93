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

// Starts every module; false when one could not start. A failure is reported to the user while the modules
// that show it still run, and then everything this call started is stopped again, so the Shutdown that
// follows has nothing of this call to stop.
bool StartPluginModules();

// Runs once the menu item is installed: the window shell takes GetHostMainWindow as the source of its
// dialogs' parent window.
void CompletePluginStartup();

// Stops every module in the reverse order of StartPluginModules, one module start-up per call; does nothing
// when no start-up is left to stop (after a failed or missing one).
void StopPluginModules();

// The text of the plug-in's menu item in the user's language (English while the string tables have none).
GString GetExportMenuText();
