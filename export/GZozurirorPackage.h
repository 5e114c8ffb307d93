// A Zozuriror's context package (the zip file of its record's ContextFilePath): its printer file, a PDF
// preset in an entry whose name contains "PrinterFiles/", and its settings, the prefs text of the entry
// "Project/Project.prefs". Every extraction goes into a new folder of its own in the user's temporary
// folder (CreateExtractionFolder), which the plug-in leaves there; every entry is read with the packages'
// password. Folder entries are never taken for the printer file.
#pragma once

#include "core/files/GPathName.h"

class GPrefModule;

// Extracts the first "PrinterFiles/" entry that extracts; printerFile is then the extraction folder followed
// by the entry's name. False when the package cannot be opened or no such entry extracts.
bool ExtractPrinterFile(const GPathName& package, GPathName& printerFile);

// Walks the entries until both parts were found: "Project/Project.prefs" read into memory (found when not
// empty), each "PrinterFiles/" entry extracted (the last extraction decides, and names the printer file).
// Found settings are decoded (byte-order marks first) and copied into settings. True only when both were
// found; false too for a package that cannot be opened or has no entries.
bool ExtractZozurirorPackage(const GPathName& package, GPathName& printerFile, GPrefModule& settings);
