// The plug-in entry linked into the test, driven by the host stand-in, so that the plug-in's own state (the
// current unit in the preferences, the framework's start count) can be read after each message.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "illustrator/GAICSHostWindow.h"
#include "illustrator/GAICSRulerUnits.h"
#include "settings/GCurrentUnit.h"
#include "settings/GPreferences.h"
#include "tests/illustrator/ExportDialogAnswers.h"
#include "tests/illustrator/HostCallTraffic.h"
#include "tests/illustrator/LinkedPluginFixture.h"
#include "tests/support/ZozurirorStandIn.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RecordingUserMessage.h"
#include "tests/support/Watchdog.h"

namespace {

using PluginStateTest = LinkedPluginTest;

struct RulerUnitCase {
  uint16_t fHostCode;
  int32_t fUnitIndex;
  const char* fAbbreviation;
};

TEST_F(PluginStateTest, MenuCommandMakesTheUnitOfTheRulerCurrent) {
  const RulerUnitCase cases[] = {
      {0, 0, "pt"}, {1, 2, "in"}, {2, 3, "cm"}, {3, 0, "pt"},      {4, 1, "p"},
      {5, 4, "mm"}, {6, 0, "pt"}, {7, 0, "pt"}, {0xFFFF, 0, "pt"},
  };
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  for (const RulerUnitCase& c : cases) {
    SCOPED_TRACE("host code " + std::to_string(c.fHostCode));
    EXPECT_EQ(FindRulerUnit(c.fHostCode).fUnitIndex, c.fUnitIndex);
    EXPECT_STREQ(FindRulerUnit(c.fHostCode).Abbreviation(), c.fAbbreviation);
    SetCurrentUnit(kUnitFeet);  // no ruler code gives feet
    fHost.SetRulerUnit(c.fHostCode);
    EXPECT_EQ(SendMenuGoCancellingTheDialog(fHost, fHost.MenuItems()[0].get()), kHostNoError);
    EXPECT_EQ(GetCurrentUnit(), c.fUnitIndex);
    EXPECT_EQ(GPreferences::GetStringFrom(kPrefModuleUser, "General", "UnitV3").GetUTF8().GetCString(),
              std::string(c.fAbbreviation));
  }

  // Without the Document Suite the command still runs, in points.
  fHost.SetRulerUnit(kHostInchesUnit);
  fHost.RefuseSuite(HostDocumentSuite::kName);
  SetCurrentUnit(kUnitFeet);
  EXPECT_EQ(SendMenuGoCancellingTheDialog(fHost, fHost.MenuItems()[0].get()), kHostNoError);
  EXPECT_EQ(GetCurrentUnit(), kUnitPoints);
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
}

// Centimeters, unit index 3, are the current unit before the export dialog opens, and reach the plug-in's
// preferences file, which the last Shutdown saves.
TEST_F(PluginStateTest, MenuCommandStoresTheUnitInThePluginPreferencesFile) {
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  fHost.SetRulerUnit(kHostCentimetersUnit);
  ASSERT_EQ(FindRulerUnit(kHostCentimetersUnit).fUnitIndex, 3);
  const auto unitWhileTheDialogIsUp = [] {
    EXPECT_EQ(GPreferences::GetStringFrom(kPrefModuleUser, "General", "UnitV3").GetUTF8().GetCString(),
              std::string("cm"));
  };
  EXPECT_EQ(SendMenuGoCancellingTheDialog(fHost, fHost.MenuItems()[0].get(), unitWhileTheDialogIsUp),
            kHostNoError);
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  EXPECT_NE(ReadAsciiUtf16File(PrefsFile()).find("\"General\"\r\n#BEGINDICT\r\n\"UnitV3\" \"cm\"\r\n"),
            std::string::npos)
      << ReadAsciiUtf16File(PrefsFile());
}

// A failure of the export command, here the registry that the dialog cannot read while another process
// keeps its lock beyond the registry's wait, reaches the user under the export's title with its full text;
// the host, whose user has been told, gets no error of its own.
TEST_F(PluginStateTest, AFailingExportCommandTellsTheUserAndAnswersTheHost) {
  PublishZozuriror({"Proofs"});
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  const std::string registry = RegistryFile();
  ChildProcess holder(ZZ_PREFS_HELPER, {"hold-then-write", Internal(registry)});
  ASSERT_EQ(holder.ReadLine(ChildProcess::kWatchdogLimit), "locked");
  {
    const ScopedRecordingUserMessage recording;
    const Watchdog watchdog("the export command while another process holds the registry lock",
                            std::chrono::seconds(60));
    EXPECT_EQ(fHost.SendMenuGo(fHost.MenuItems()[0].get()), kHostNoError);
    ASSERT_EQ(recording->messages.size(), 1u);
    EXPECT_EQ(recording->messages[0].operation, "ReportError");
    EXPECT_EQ(recording->messages[0].title, "Export to Zozuriror error");
    EXPECT_NE(recording->messages[0].text.find("TalvaroPrinterProcessor.prefslock"), std::string::npos)
        << recording->messages[0].text;
  }
  holder.CloseInput();
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  EXPECT_TRUE(fHost.UnbalancedSuites().empty());
}

TEST_F(PluginStateTest, HostMainWindowComesFromTheContextSuite) {
  ASSERT_EQ(fHost.Send("SP Interface", "Idle"), kHostNoError);  // hands the plug-in the basic suite
  EXPECT_EQ(GetHostMainWindow(), nullptr);                      // this host has no window
  EXPECT_EQ(CallsSince(fHost, 0),
            (std::vector<std::string>{"SP Basic Suite #0 AcquireSuite(\"AI Context Suite\", 10) -> 0",
                                      "AI Context Suite #0 GetMainWindow() -> 0",
                                      "SP Basic Suite #1 ReleaseSuite(\"AI Context Suite\", 10) -> 0"}));
  fHost.RefuseSuite(HostContextSuite::kName);
  EXPECT_EQ(GetHostMainWindow(), nullptr);
  EXPECT_TRUE(fHost.UnbalancedSuites().empty());
}

}  // namespace
