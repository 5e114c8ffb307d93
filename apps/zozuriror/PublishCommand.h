// The "publish" command: the application publishes a Zozuriror as the plug-in finds it. It writes the
// Zozuriror's context package, "<settings cache>/<folder>/<folder>.zip" where folder is the key made a folder
// name that every system can hold (MakeSafeFolderName: "dir. " gives "dir__"), encrypted with the packages'
// password: "PrinterFiles/<name>.joboptions" (the name made safe alike; the preset file given, or a small
// default one; its content is the application's business) and "Project/Project.prefs" (prefs text with a
// "PluginSettings" section). Then it adds or replaces the Zozuriror's entry in the shared registry: its name
// as "ActorName", an application path below "<cache>/<version>/", the package as "ContextFilePath", the
// display name, the flags, and any further items given. A package that another key's entry names already is refused.
//
// Package and entry are written in one hold of the registry's write lock: the package under a new name
// beside it and moved into place, then the entry. A publish killed in between leaves at most a package that
// no entry names, or the new file of one; the next publish removes both (unless the registry is damaged or
// holds an entry it cannot read, when it cannot tell which packages are unnamed).
#pragma once

#include <iosfwd>

class StandInArguments;

int RunPublishCommand(const StandInArguments& arguments, std::ostream& out, std::ostream& errors);
