// The "publish" command: the application publishes a Zozuriror as the plug-in finds it. It writes the
// Zozuriror's context package, "<settings cache>/<key>/<key>.zip", encrypted with the packages' password:
// "PrinterFiles/<name>.joboptions" (the preset file given, or a small default one; its content is the
// application's business) and "Project/Project.prefs" (prefs text with a "PluginSettings" section). Then it
// adds or replaces the Zozuriror's entry in the shared registry under the registry's lock file: its name as
// "ActorName", an application path below "<cache>/<version>/", the package as "ContextFilePath", the display
// name, the flags, and any further items given.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

int RunPublishCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors);
