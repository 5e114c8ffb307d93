// IsWindowsDeviceName: whether Windows opens a device under a file name, whatever extension follows and with
// spaces around its base ("CON", "nul.txt", "aux .pdf", "COM1", "LPT\u00B9", "CONIN$"), so that no file or
// folder can have that name. Package entries with such a part are refused; job folders and PDFs get a
// leading "_".
#pragma once

#include <QString>

bool IsWindowsDeviceName(const QString& name);
