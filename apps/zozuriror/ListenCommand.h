// The "listen" command (also what the application does without a command): it takes jobs out of its
// mailboxes. It creates its mailboxes and keeps them open, then registers them in its session's directory;
// it looks at least every 100 ms, drains a mailbox under its lock when the record's pending flag is set or
// the mailbox is not empty, registers again when its record has gone and unregisters when it is ended
// (SIGTERM, SIGINT). Every job is checked (the six items, a PDF that exists) and written as one line to the
// journal and to the output; its PDF is copied into the output folder under a new name. The payload is
// outside input: nothing it names is deleted or overwritten. A journal that cannot be opened for appending,
// or an output folder that cannot be made or written, is refused with its path and the system's reason
// before the command says "ready", so that no job is taken that it cannot record.
#pragma once

#include <iosfwd>

class StandInArguments;

int RunListenCommand(const StandInArguments& arguments, std::ostream& out, std::ostream& errors);
