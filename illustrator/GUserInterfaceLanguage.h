// The language of the plug-in's user interface: the user's default language when the plug-in is translated
// into it, else US English.
#pragma once

#include "core/text/GString.h"

// One of "enUS", "deDE", "esES", "frFR", "itIT", "nlNL", "jaJA", "plPL" and "zhCN".
void GetUserInterfaceLanguage(GString& language);
