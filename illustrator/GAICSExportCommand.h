// The export command, run when the user chooses the plug-in's menu item: the document's ruler unit becomes
// the current unit, then the export dialog runs modally on a save-as tool of the action singleton
// (GAICSSaveAsAction.h) with the host's table of dialog features, and dialog, tool and table go again, in
// that order.
#pragma once

#include <cstdint>

// unitIndex is the measurement unit of the document's ruler, stored in the plug-in's preferences ("General" /
// "UnitV3") before the dialog opens. No exception leaves the command: a failure reaches the user under the
// export's error title with its full text.
void RunExportCommand(int32_t unitIndex);
