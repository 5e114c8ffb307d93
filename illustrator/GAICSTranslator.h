// GAICSTranslator: the plug-in's languages. Its construction makes the strings folder (special folder 22)
// the source of the string files (prefix "CSP"), makes the user-interface language the current language of
// the string tables, and gives the process's Qt application the translations of the dialogs' own texts,
// "Plugin_" + language + ".qm" from the strings folder, when that file exists (without it the dialogs show
// their English texts). Its destruction takes those translations out of the application again (as every
// QTranslator does).
#pragma once

#include <QTranslator>

#include "core/memory/GNonCopyable.h"

class GAICSTranslator : private GNonCopyable {
 public:
  // Raises the string files' GException when a file of the language cannot be read.
  GAICSTranslator();

 private:
  QTranslator fDialogTexts;
};
