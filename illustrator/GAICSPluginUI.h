// The plug-in UI module: the UI toolkit (StartQtUI / StopQtUI) and the plug-in support module as its parts,
// and as its own work the plug-in's user-message presenter, GCSPUUserMessage, which the first start installs
// (deleting the presenter installed before, the toolkit's default one among them) and the last stop removes
// and deletes, so that no presenter of Qt message boxes outlives the Qt application.
#pragma once

// Counted (GAICSPluginModule); a failure raises and leaves the module as it was.
void StartPluginUI();
void StopPluginUI();
