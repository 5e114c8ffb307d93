#include "illustrator/GAICSTranslator.h"

#include <QCoreApplication>

#include "core/files/GFileSystem.h"
#include "core/files/GSpecialFolders.h"
#include "core/messages/GStringTables.h"
#include "illustrator/GUserInterfaceLanguage.h"
#include "qtcore/GQUIConversions.h"

namespace {

constexpr char kStringFilePrefix[] = "CSP";
constexpr char kDialogTextsPrefix[] = "Plugin_";
constexpr char kDialogTextsExtension[] = ".qm";

}  // namespace

GAICSTranslator::GAICSTranslator() {
  const GPathName strings(kSpecialFolderStrings);
  SetStringFileSource(strings, GString(kStringFilePrefix), 0, 0, 0);
  GString language;
  GetUserInterfaceLanguage(language);
  SetCurrentLanguage(language);

  GString name(kDialogTextsPrefix);
  name += language;
  name += kDialogTextsExtension;
  const GPathName dialogTexts(strings, GPathName(name));
  // A host with only a Qt core application still translates; one without any application has no dialogs.
  if (QCoreApplication::instance() == nullptr || !IsFileNoThrow(dialogTexts)) return;
  if (fDialogTexts.load(ToQtFilePath(dialogTexts))) QCoreApplication::installTranslator(&fDialogTexts);
}
