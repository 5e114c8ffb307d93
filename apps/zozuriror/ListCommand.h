// The "list" command: prints the entries of the shared registry, each key on a line of its own followed by
// its items, one "  ITEM = VALUE" line each in the order of their names, or "  (unreadable)" for an entry
// that is no dictionary block. When the registry file is damaged, it prints the entries that could be read,
// then says on the error stream that the file is damaged and answers exit code 3.
#pragma once

#include <iosfwd>

class StandInArguments;

int RunListCommand(const StandInArguments& arguments, std::ostream& out, std::ostream& errors);
