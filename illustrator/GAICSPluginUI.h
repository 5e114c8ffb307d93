// The plug-in UI module: the UI toolkit (StartQtUI / StopQtUI), the plug-in support module and the plug-in's
// user-message presenter, GCSPUUserMessage, as its parts. The presenter is a counted module of its own: its
// first start installs it (deleting the presenter installed before, the toolkit's default one among them) and
// its last stop removes and deletes it, so that no presenter of Qt message boxes outlives the Qt application.
//
// The failure UI is what is left to show why the plug-in could not start: the UI toolkit, the presenter and,
// where they start, the plug-in's languages, without the rest of the support module, whose start may be the
// very one that failed.
#pragma once

// Counted (GAICSPluginModule); a failure raises and leaves the module as it was.
void StartPluginUI();
void StopPluginUI();

// Counted, as the plug-in UI module; needs the running framework only.
void StartPluginFailureUI();
void StopPluginFailureUI();
