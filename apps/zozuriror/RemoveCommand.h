// The "remove" command: the application removes a Zozuriror (the first entry whose key or "ActorName" is the
// name) from the shared registry, under the registry's lock file, and deletes its context package when the
// package lies in the settings cache, where "publish" puts it.
#pragma once

#include <iosfwd>

class StandInArguments;

int RunRemoveCommand(const StandInArguments& arguments, std::ostream& out, std::ostream& errors);
