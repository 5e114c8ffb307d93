// What the stand-in's registry commands share: texts from the command line, the entry of a Zozuriror in the
// shared registry (opened as the plug-in opens it, so that both keep to the same lock file and merge their
// changes item by item).
#pragma once

#include <string>

#include "core/text/GString.h"
#include "settings/GSettingsTables.h"

// Text given on the command line (UTF-8).
GString CommandText(const std::string& text);
std::string PrintableText(const GString& text);

// The text of an entry with these items.
GString EntryText(const GDictionary& items);
// Sets the item of an entry from "ITEM=VALUE"; false when the text is no assignment.
bool AssignItem(GDictionary& items, const std::string& assignment);
