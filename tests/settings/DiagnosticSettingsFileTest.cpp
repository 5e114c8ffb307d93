// The diagnostic settings file is a prefs file: the framework start-up reads it with the preference store's
// reader.
#include <gtest/gtest.h>

#include <string>

#include "core/text/GWideText.h"
#include "platform/WinAPI.h"
#include "settings/GDiagnosticSettings.h"
#include "tests/settings/PrefsTestSupport.h"
#include "tests/support/TempFolderFixture.h"

namespace {

class DiagnosticSettingsFileTest : public TempFolderTest {
 protected:
  // The settings file, relative to the temporary folder of the test.
  std::string SettingsFile() const {
    const std::string file = Utf8Of(GetDiagnosticSettingsFile().GetPathString());
    const std::string folder = InternalPathText(Posix("tmp/TalvaroDebug/"));
    EXPECT_EQ(file.rfind(folder, 0), 0u) << file;
    return file.substr(InternalPathText(Posix()).size() + 1);
  }
  // Starts the framework again, so that the start-up reads the settings file.
  void Restart() {
    GTerminateFramework();
    ASSERT_TRUE(GInitializeFramework());
    ASSERT_NE(GetDiagnosticSettings(), nullptr);
  }
  void RestartWithSettingsFile(const std::string& content) {
    WriteFile(SettingsFile(), content);
    Restart();
  }
  void ExpectDefaults() const {
    EXPECT_FALSE(GetDiagnosticSettings()->Get(GDiagnosticSettings::kLog));
    EXPECT_EQ(Utf8Of(GetDiagnosticSettings()->GetPrefix()), " *** ");
  }
};

TEST_F(DiagnosticSettingsFileTest, StartUpReadsTheSettingsFile) {
  const std::string lines =
      "#BEGINPREFS\r\n\r\n"
      "\"Defaults\"\r\n#BEGINDICT\r\n\"Log\" \"TRUE\"\r\n\"Prefix\" \">> \"\r\n#ENDDICT\r\n\r\n"
      "\"NetAS\"\r\n#BEGINDICT\r\n\"Log\" \"0\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n";
  RestartWithSettingsFile("\xFF\xFE" + Utf16Bytes(lines));
  const GDiagnosticSettings& settings = *GetDiagnosticSettings();
  EXPECT_TRUE(settings.Get(GDiagnosticSettings::kLog));
  EXPECT_EQ(Utf8Of(settings.GetPrefix()), ">> ");
  EXPECT_FALSE(settings.GetCategory("NetAS").log);
  EXPECT_TRUE(settings.GetCategory("Net").log);
}

TEST_F(DiagnosticSettingsFileTest, WithoutTheFileTheDefaultsHold) {
  Restart();
  ExpectDefaults();
}

TEST_F(DiagnosticSettingsFileTest, AFileThatIsNoPrefsTextKeepsTheDefaults) {
  RestartWithSettingsFile("\"Defaults\"\r\n#BEGINDICT\r\n\"Log\" \"TRUE\"\r\n#ENDDICT\r\n");
  ExpectDefaults();
}

TEST_F(DiagnosticSettingsFileTest, AFileThatCannotBeReadKeepsTheDefaultsAndTheFrameworkStarts) {
  WriteFile(SettingsFile(), "#BEGINPREFS\r\n\"Defaults\"\r\n#BEGINDICT\r\n\"Log\" \"true\"\r\n#ENDDICT\r\n");
  // A handle that shares nothing keeps every reader out, so the read throws.
  const std::u16string platformPath = GToWide(GetDiagnosticSettingsFile().GetLongPlatformText());
  HANDLE exclusive = CreateFileW(WinText(platformPath.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  Restart();
  ExpectDefaults();
  CloseHandle(exclusive);
}

}  // namespace
