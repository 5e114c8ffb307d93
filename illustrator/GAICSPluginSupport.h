// The plug-in support module: what the plug-in's dialogs and its export rely on beside the UI toolkit. Its
// parts are the Zozuriror link, the smart-file list (the module that deletes, at its first start and again
// at its last stop, the files earlier exports left remembered) and the plug-in's languages: the translator
// (GAICSTranslator), made at the first start and deleted at the last stop, and the export's built-in English
// texts (GSaveAsErrors.h), registered at the first start after the translator.
#pragma once

// Counted (GAICSPluginModule). Needs the plug-in's preferences (module -3) and the Qt application; a
// failure raises and leaves the module as it was.
void StartPluginSupport();
void StopPluginSupport();

// The languages alone, counted with the support module's; they need the Qt application only.
void StartPluginLanguages();
void StopPluginLanguages();
