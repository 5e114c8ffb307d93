#include "illustrator/GAICSPluginPreferences.h"

#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/errors/GExceptionContext.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/files/GFileSystem.h"
#include "core/files/GSpecialFolders.h"
#include "illustrator/GAICSPluginModule.h"
#include "settings/GPrefFileModule.h"
#include "settings/GPreferences.h"

namespace {

constexpr char kStringsFolder[] = "Resources/Strings";
constexpr char kPluginPrefsFolder[] = "Farsend_RI2024_64_Illustrator";
constexpr char kPluginPrefsFile[] = "FarsendPlugins.pref";

// Creates the folder when it is missing. A file in its place fails here, since the preferences could never
// be saved into it.
void RequireFolder(const GPathName& folder) {
  CreateFolder(folder);
  if (IsFolder(folder)) return;
  const GExceptionContextGuard context(folder);
  throw GSimpleException(kErrorFolderNotCreated);
}

void SetUpFoldersAndPreferences() {
  const GPathName module(kSpecialFolderModuleFile);
  SetSpecialFolder(kSpecialFolderStrings, GPathName(module.GetParent(), kStringsFolder));

  const GPathName prefsFolder(GetSpecialFolder(kSpecialFolderUserPrefs), kPluginPrefsFolder);
  RequireFolder(prefsFolder);
  SetSpecialFolder(kSpecialFolderPluginPrefs, prefsFolder);

  GPreferences::AddModule(
      kPrefModuleUser, new GPrefFileModule(GPathName(prefsFolder, kPluginPrefsFile), GetUnicodeEncoding()), true);
}

GAICSPluginModule gPreferences(&SetUpFoldersAndPreferences, nullptr);

}  // namespace

void StartPluginPreferences() { gPreferences.Start(); }

void StopPluginPreferences() { gPreferences.Stop(); }
