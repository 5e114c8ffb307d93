// The "wait" command: the application runs and does nothing, so that other programs can find it among the
// running processes. It says "ready" on its output once it runs, and ends when it is ended (or after the
// given number of seconds).
#pragma once

#include <iosfwd>

class StandInArguments;

int RunWaitCommand(const StandInArguments& arguments, std::ostream& out, std::ostream& errors);
