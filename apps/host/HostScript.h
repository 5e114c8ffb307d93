// The host stand-in program's run: load the plug-in, send Startup, show the menu, send "AI Go" for the
// chosen item while the dialog driver answers the plug-in's dialogs, send Shutdown, and give the account of
// what the plug-in left behind.
#pragma once

#include <ostream>

#include "apps/host/HostCommandLine.h"
#include "apps/host/HostDialogDriver.h"

// Prints every step to out; answers the program's exit status (0 or 1, see GetHostUsage).
int RunHostScript(const HostOptions& options, HostDialogDriver& dialogs, std::ostream& out);
