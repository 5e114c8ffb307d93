#include "settings/GDiagnosticSettings.h"

#include <memory>

#include "core/errors/GException.h"
#include "core/files/GFileSystem.h"
#include "core/files/GPathName.h"
#include "core/files/GSpecialFolders.h"
#include "core/memory/GCountedModule.h"
#include "settings/GPrefsText.h"

namespace {

// The keys of the switches in the section "Defaults", in the order of GDiagnosticSettings::Switch.
const char* const kSwitchKeys[GDiagnosticSettings::kSwitchCount] = {
    "Log",         "LogAssert", "LogDetail",        "AssertOnLog", "AssertOnAssert", "AssertOnDetail",
    "LogLocation", "LogTime",   "AlwaysUseNewFile",
};

const char kDefaultsSection[] = "Defaults";
const char kFolderName[] = "TalvaroDebug";
const char kFileExtension[] = "tpr";

bool EndsWith(const GString& text, const GString& suffix) {
  GString copy(text);
  GString end(suffix);
  const int32_t length = copy.GetLength();
  const int32_t suffixLength = end.GetLength();
  return length >= suffixLength && copy.Mid(length - suffixLength) == end;
}

GServiceInstance<GDiagnosticSettings> gSettings;

}  // namespace

GDiagnosticSettings::GDiagnosticSettings() : fIndent(" "), fPrefix(" *** ") {
  for (bool& value : fSwitches) value = false;
  fSwitches[kLogLocation] = true;
  fSwitches[kLogTime] = true;
}

void GDiagnosticSettings::Read(const Sections& sections) {
  const GString defaultsName(kDefaultsSection);
  if (const GHashTable<GString, GString>* defaults = sections.Lookup(defaultsName)) {
    for (int32_t i = 0; i < kSwitchCount; ++i) {
      if (const GString* value = defaults->Lookup(GString(kSwitchKeys[i]))) {
        fSwitches[i] = ParseSwitch(*value, fSwitches[i]);
      }
    }
    if (const GString* indent = defaults->Lookup(GString("Indent"))) fIndent = *indent;
    if (const GString* prefix = defaults->Lookup(GString("Prefix"))) fPrefix = *prefix;
  }
  // The categories take their defaults from the switches just read.
  for (const auto& section : sections) {
    if (section.GetKey() == defaultsName) continue;
    Category category = GetDefaultCategory(section.GetKey());
    if (const GString* log = section.GetValue().Lookup(GString("Log"))) {
      category.log = ParseSwitch(*log, category.log);
    }
    fCategories.Set(section.GetKey(), category);
  }
}

GDiagnosticSettings::Category GDiagnosticSettings::GetCategory(const GString& name) const {
  if (const Category* category = fCategories.Lookup(name)) return *category;
  return GetDefaultCategory(name);
}

GDiagnosticSettings::Category GDiagnosticSettings::GetDefaultCategory(const GString& name) const {
  if (EndsWith(name, "AS")) return {fSwitches[kLogAssert], fSwitches[kAssertOnAssert]};
  if (EndsWith(name, "DE")) return {fSwitches[kLogDetail], fSwitches[kAssertOnDetail]};
  return {fSwitches[kLog], fSwitches[kAssertOnLog]};
}

bool GDiagnosticSettings::ParseSwitch(const GString& value, bool fallback) {
  GString upper(value);
  upper.ToUpper();
  if (upper == GString("TRUE") || upper == GString("1")) return true;
  if (upper == GString("FALSE") || upper == GString("0")) return false;
  return fallback;
}


GPathName GetDiagnosticSettingsFile() {
  GPathName file = GetSpecialFolder(kSpecialFolderTemporary);
  file.Append(GPathName(kFolderName));
  file.Append(GPathName(GetSpecialFolder(kSpecialFolderModuleFile).GetName()));
  file.SetExtension(kFileExtension);
  return file;
}

const GDiagnosticSettings* GetDiagnosticSettings() { return gSettings.Get(); }

void GStartDiagnosticSettings() {
  auto settings = std::make_unique<GDiagnosticSettings>();
  // The settings only serve diagnosis: a file that cannot be found or read must not stop the framework.
  try {
    const GPathName file = GetDiagnosticSettingsFile();
    GDiagnosticSettings::Sections sections;
    // The settings file is prefs text, in the encoding detected from it.
    if (IsFileNoThrow(file) && ReadPrefsFile(file, sections, nullptr)) settings->Read(sections);
  } catch (const GException&) {
  }
  gSettings.Replace(settings.release());
}

void GStopDiagnosticSettings() { gSettings.Release(); }
