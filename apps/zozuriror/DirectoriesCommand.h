// The "directories" command: prints the directory of the session and the global one, each record with its
// process, mailbox number and pending flag, and whether the process runs.
#pragma once

#include <iosfwd>

class StandInArguments;

int RunDirectoriesCommand(const StandInArguments& arguments, std::ostream& out, std::ostream& errors);
