// The "change" command: the application changes items of a Zozuriror's registry entry (the first entry whose
// key or "ActorName" is the name, as the plug-in finds it). Only the items named change; the registry merges
// them, under its lock file, into the entry as the file holds it then. A command line that names no item to
// set or remove is refused. With --wait the command reads the
// registry, says "read", and waits for a line on its input before it saves, so that a test can let the
// plug-in write the registry in between.
#pragma once

#include <iosfwd>

class StandInArguments;

int RunChangeCommand(const StandInArguments& arguments, std::ostream& out, std::ostream& errors);
