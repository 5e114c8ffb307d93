// GDiagnosticSettings: the per-user switches of the diagnostic log. Framework start-up creates the settings
// with their defaults and, when the file exists, reads "<temporary folder>/TalvaroDebug/<module name>.tpr"
// (the plug-in module's file name with the extension "tpr"). The file is a prefs file: its section
// "Defaults" holds the switches and the texts "Indent" and "Prefix"; every other section names a log
// category and may hold its own "Log" switch. The settings are held for a log writer; nothing acts on them.
#pragma once

#include <cstdint>

#include "core/memory/GHashTable.h"
#include "core/text/GString.h"

class GPathName;

class GDiagnosticSettings {
 public:
  enum Switch : int32_t {
    kLog,
    kLogAssert,
    kLogDetail,
    kAssertOnLog,
    kAssertOnAssert,
    kAssertOnDetail,
    kLogLocation,
    kLogTime,
    kAlwaysUseNewFile,
    kSwitchCount
  };

  // What a log category does: whether it logs and whether a log entry of it asserts.
  struct Category {
    bool log = false;
    bool assertOnLog = false;
  };

  // The sections of a settings file as the prefs reader answers them: section name -> key -> value.
  using Sections = GHashTable<GString, GHashTable<GString, GString>>;

  // The defaults: "LogLocation" and "LogTime" on, every other switch off, indent " ", prefix " *** ".
  GDiagnosticSettings();

  // Takes the switches and texts of the section "Defaults", then the categories of the other sections.
  // Values that are no switch text keep what they had.
  void Read(const Sections& sections);

  bool Get(Switch which) const { return fSwitches[which]; }
  const GString& GetIndent() const { return fIndent; }
  const GString& GetPrefix() const { return fPrefix; }
  // The category of the file's section of that name, or the category's defaults when the file has none: a
  // name ending in "AS" takes the assert switches, one ending in "DE" the detail switches, any other the
  // plain ones.
  Category GetCategory(const GString& name) const;

  // A switch text: "TRUE" or "1" in any letter case is true, "FALSE" or "0" false, anything else fallback.
  static bool ParseSwitch(const GString& value, bool fallback);

 private:
  Category GetDefaultCategory(const GString& name) const;

  bool fSwitches[kSwitchCount];
  GString fIndent;
  GString fPrefix;
  GHashTable<GString, Category> fCategories;
};

// "<temporary folder>/TalvaroDebug/<module name>.tpr"; throws when a special folder cannot be determined.
GPathName GetDiagnosticSettingsFile();

// The settings of the running framework; null before start-up and after shut-down.
const GDiagnosticSettings* GetDiagnosticSettings();

// Framework start-up and shut-down steps. A settings file that is missing or cannot be read leaves the
// defaults.
void GStartDiagnosticSettings();
void GStopDiagnosticSettings();
