#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/errors/GException.h"
#include "core/files/GPathName.h"
#include "core/files/GSpecialFolders.h"
#include "settings/GDiagnosticSettings.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/FrameworkFixture.h"
#include "tests/support/TempHome.h"

namespace {

using Sections = GDiagnosticSettings::Sections;
using Items = std::vector<std::pair<const char*, const char*>>;

std::string Text(const GString& text) { return Utf8Of(text); }

void AddSection(Sections& sections, const char* name, const Items& items) {
  GHashTable<GString, GString> section;
  for (const auto& item : items) section.Set(GString(item.first), GString(item.second));
  sections.Set(GString(name), section);
}

// Settings and categories need strings, so these tests run in a started framework whose temporary folder
// (and home) is a fresh folder of the test's own.
class GDiagnosticSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { fFolder = fHome.Temporary(); }

  // Starts the framework for the body of the test.
  struct Framework {
    Framework() { started = GInitializeFramework(); }
    ~Framework() { GTerminateFramework(); }
    bool started;
  };

  TempHome fHome;
  std::string fFolder;  // the temporary folder
};


TEST_F(GDiagnosticSettingsTest, DefaultsLogLocationAndTimeOnly) {
  Framework framework;
  const GDiagnosticSettings settings;
  for (int32_t i = 0; i < GDiagnosticSettings::kSwitchCount; ++i) {
    const auto which = static_cast<GDiagnosticSettings::Switch>(i);
    EXPECT_EQ(settings.Get(which),
              which == GDiagnosticSettings::kLogLocation || which == GDiagnosticSettings::kLogTime)
        << i;
  }
  EXPECT_EQ(Text(settings.GetIndent()), " ");
  EXPECT_EQ(Text(settings.GetPrefix()), " *** ");
  EXPECT_FALSE(settings.GetCategory("Any").log);
}

TEST_F(GDiagnosticSettingsTest, SwitchTextsAreTrueFalseOrKeepTheDefault) {
  Framework framework;
  const struct {
    const char* text;
    int expected;  // 1 true, 0 false, -1 the fallback
  } cases[] = {{"TRUE", 1}, {"true", 1}, {"True", 1}, {"1", 1},   {"FALSE", 0}, {"false", 0},
               {"0", 0},    {"yes", -1}, {"", -1},    {" 1", -1}, {"10", -1},   {"truee", -1}};
  for (const auto& c : cases) {
    for (const bool fallback : {false, true}) {
      const bool expected = c.expected < 0 ? fallback : c.expected == 1;
      EXPECT_EQ(GDiagnosticSettings::ParseSwitch(GString(c.text), fallback), expected)
          << '"' << c.text << "\" fallback " << fallback;
    }
  }
}

TEST_F(GDiagnosticSettingsTest, ReadTakesTheDefaultsSection) {
  Framework framework;
  Sections sections;
  AddSection(sections, "Defaults",
             {{"Log", "1"},
              {"LogTime", "false"},
              {"LogLocation", "maybe"},
              {"AlwaysUseNewFile", "TRUE"},
              {"Indent", "\t"},
              {"Prefix", "# "},
              {"Unknown", "true"}});
  GDiagnosticSettings settings;
  settings.Read(sections);
  EXPECT_TRUE(settings.Get(GDiagnosticSettings::kLog));
  EXPECT_FALSE(settings.Get(GDiagnosticSettings::kLogTime));
  EXPECT_TRUE(settings.Get(GDiagnosticSettings::kLogLocation));  // not a switch text: the default stays
  EXPECT_TRUE(settings.Get(GDiagnosticSettings::kAlwaysUseNewFile));
  EXPECT_FALSE(settings.Get(GDiagnosticSettings::kAssertOnLog));
  EXPECT_EQ(Text(settings.GetIndent()), "\t");
  EXPECT_EQ(Text(settings.GetPrefix()), "# ");
}

TEST_F(GDiagnosticSettingsTest, CategoriesTakeTheSwitchesOfTheirKind) {
  Framework framework;
  Sections sections;
  AddSection(sections, "Defaults",
             {{"Log", "false"},
              {"AssertOnLog", "true"},
              {"LogAssert", "true"},
              {"AssertOnAssert", "false"},
              {"LogDetail", "false"},
              {"AssertOnDetail", "true"}});
  // Many categories, so that some of them come before "Defaults" in the table.
  const char* const names[] = {"NetAS", "NetDE", "Net", "Netas", "FileAS", "FileDE", "File", "AS", "DE"};
  for (const char* name : names) AddSection(sections, name, {});
  AddSection(sections, "QuietAS", {{"Log", "0"}});
  AddSection(sections, "LoudDE", {{"Log", "1"}, {"AssertOnDetail", "false"}});
  AddSection(sections, "Odd", {{"Log", "sometimes"}});
  GDiagnosticSettings settings;
  settings.Read(sections);

  const struct {
    const char* name;
    bool log;
    bool assertOnLog;
  } cases[] = {
      {"NetAS", true, false},     {"FileAS", true, false}, {"AS", true, false},  {"NetDE", false, true},
      {"FileDE", false, true},    {"DE", false, true},     {"Net", false, true}, {"Netas", false, true},
      {"QuietAS", false, false},  {"LoudDE", true, true},  {"Odd", false, true}, {"NotInFileAS", true, false},
      {"NotInFile", false, true},
  };
  for (const auto& c : cases) {
    const GDiagnosticSettings::Category category = settings.GetCategory(c.name);
    EXPECT_EQ(category.log, c.log) << c.name;
    EXPECT_EQ(category.assertOnLog, c.assertOnLog) << c.name;
  }
}

TEST_F(GDiagnosticSettingsTest, SettingsFileIsNamedAfterTheModuleInTheTemporaryFolder) {
  Framework framework;
  const GPathName file = GetDiagnosticSettingsFile();
  const GPathName module(kSpecialFolderModuleFile);
  EXPECT_EQ(file.GetParent(), GPathName(GPathName(kSpecialFolderTemporary), GPathName("TalvaroDebug")));
  EXPECT_EQ(Text(file.GetName()), Text(module.GetNameWithoutExtension()) + ".tpr");
  EXPECT_NE(Text(file.GetPathString()).find(fFolder.substr(1) + "/TalvaroDebug/"), std::string::npos);
}

TEST_F(GDiagnosticSettingsTest, SettingsLiveFromStartUpToShutDown) {
  EXPECT_EQ(GetDiagnosticSettings(), nullptr);
  {
    Framework framework;
    EXPECT_NE(GetDiagnosticSettings(), nullptr);
  }
  EXPECT_EQ(GetDiagnosticSettings(), nullptr);
}

}  // namespace
