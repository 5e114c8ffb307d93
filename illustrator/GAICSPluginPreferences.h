// The plug-in's folders and its own preferences: the strings folder (special folder 22, "Resources/Strings"
// beside the plug-in module), the plug-in's preferences folder (special folder 36, the user's Talvaro prefs
// folder + "Farsend_RI2024_64_Illustrator", created when missing) and the preferences file
// "FarsendPlugins.pref" there, in the Unicode encoding, registered as module -3 (kPrefModuleUser).
#pragma once

// Counted. Only the first start sets the folders and registers the module, so that a second Startup does
// not replace module -3 with a new reading of the file and lose what was changed since it was last saved.
// The framework saves and releases the module at its last shut-down; the stop has nothing of its own to
// undo. A failure of the first start raises the framework's GException and leaves the module stopped.
void StartPluginPreferences();
void StopPluginPreferences();
