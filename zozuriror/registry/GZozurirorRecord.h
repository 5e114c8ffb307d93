// GZozurirorRecord: what the plug-in knows of one Zozuriror from its registry entry (GZozurirorRegistry.h).
// A plain record; each field holds the value shown until a lookup fills it.
#pragma once

#include "core/files/GPathName.h"
#include "core/text/GString.h"

struct GZozurirorRecord {
  GPathName ApplicationPath;
  GPathName ContextFilePath;  // the package that holds the Zozuriror's preset and settings
  bool IsVirtualPrinter = false;
  bool IsPlugin = false;  // offered by the plug-in
  GString PDFSettings;    // the application's; the plug-in only carries it along
  GString ZozurirorName;  // the display name
  GPathName ZozurirorIconPath;
  bool IsActive = true;
};
