// What the stand-in's registry commands share: texts from the command line, the entry of a Zozuriror in the
// shared registry (opened as the plug-in opens it, so that both keep to the same lock file and merge their
// changes item by item), and the reporting of framework errors.
#pragma once

#include <functional>
#include <iosfwd>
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

// Runs the work of a command; a GException becomes the message "<program> <command>: <text>" and exit
// code 1.
int RunReportingErrors(const char* command, std::ostream& errors, const std::function<int()>& work);
// Says that the command's command line is not valid; answers exit code 2.
int ReportUsageError(const char* command, const std::string& reason, std::ostream& errors);
