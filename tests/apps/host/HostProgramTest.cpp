// The host-standin program run as a person runs it, in a temporary home where the plug-in keeps its
// preferences.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/HostProgramRun.h"
#include "tests/support/ZozurirorStandIn.h"
#include "tests/support/TempHome.h"
#include "tests/support/WineDifferences.h"

namespace {

// Each run in a temporary home of its own, where the plug-in keeps its preferences.
ProgramRun RunHostStandInAtHome(const std::vector<std::string>& arguments) {
  const TempHome home;
  return RunHostStandIn(arguments);
}

TEST(HostProgramTest, RunsOneExportAndShowsTheMenuItemAndTheUnit) {
  const ProgramRun run = RunHostStandInAtHome({"--plugin", ZZ_PLUGIN_MODULE, "--document", ZZ_SAMPLE_DOCUMENT,
                                         "--ruler-unit", "5", "--dialog-step", "click Cancel"});
  EXPECT_EQ(run.fExitStatus, 0) << run.fOutput;
  EXPECT_NE(run.fOutput.find("1. \"Export to Zozuriror...\"  name \"SaveAsProvenaPDF\", group \"Save For\""),
            std::string::npos)
      << run.fOutput;
  EXPECT_NE(run.fOutput.find("command key 'E' with modifiers 6"), std::string::npos) << run.fOutput;
  EXPECT_NE(run.fOutput.find("The plug-in read the ruler unit: 5 (millimeters)"), std::string::npos)
      << run.fOutput;
  EXPECT_NE(run.fOutput.find("every suite acquired was released"), std::string::npos) << run.fOutput;
  EXPECT_NE(run.fOutput.find("\nPeak resident memory: "), std::string::npos) << run.fOutput;
}

TEST(HostProgramTest, ReportsAFailedStartupInItsExitStatus) {
  const ProgramRun run = RunHostStandInAtHome({"--plugin", ZZ_PLUGIN_MODULE, "--refuse-suite", "AI Menu Suite"});
  EXPECT_EQ(run.fExitStatus, 1) << run.fOutput;
  EXPECT_NE(run.fOutput.find("AcquireSuite(\"AI Menu Suite\", 11) -> 'S!Fd', refused as told"),
            std::string::npos)
      << run.fOutput;
  EXPECT_NE(run.fOutput.find("every suite acquired was released"), std::string::npos) << run.fOutput;
}

// A start-up that fails before the plug-in can show anything: the host's launch goes on, the menu item is
// there, and choosing it tells the user why the export is not available, where and what to do.
TEST(HostProgramTest, AStartupFailureIsShownWhenTheMenuItemIsChosen) {
  const TempHome home;
  const std::string prefsRoot = home.Root() + "/config/Talvaro Prefs Folder";
  std::filesystem::create_directories(std::filesystem::path(prefsRoot).parent_path());
  std::ofstream(prefsRoot) << "a file where the folder belongs";
  const ProgramRun run = RunHostStandIn({"--plugin", ZZ_PLUGIN_MODULE, "--document", ZZ_SAMPLE_DOCUMENT, "--pictures",
                                         home.Root() + "/pictures", "--dialog-step", "click OK"});
  EXPECT_EQ(run.fExitStatus, 0) << run.fOutput;
  EXPECT_NE(run.fOutput.find("1. \"Export to Zozuriror...\""), std::string::npos) << run.fOutput;
  EXPECT_NE(run.fOutput.find("Message box \"Export to Zozuriror is not available\", critical icon: \"The plug-in "
                             "could not start: " +
                             InternalPathText(prefsRoot) + "/Farsend_RI2024_64_Illustrator: " + PathNotFoundText() +
                             " Correct this, then quit Illustrator and start it again.\""),
            std::string::npos)
      << run.fOutput;
  EXPECT_NE(run.fOutput.find("every suite acquired was released"), std::string::npos) << run.fOutput;
}

// A step of the dialog script that no dialog came up for, or that the dialog could not take, fails the run.
TEST(HostProgramTest, ADialogStepNotPlayedFailsTheRun) {
  const ProgramRun run = RunHostStandInAtHome(
      {"--plugin", ZZ_PLUGIN_MODULE, "--document", ZZ_SAMPLE_DOCUMENT, "--dialog-step", "answer Never"});
  EXPECT_EQ(run.fExitStatus, 1) << run.fOutput;
  EXPECT_NE(run.fOutput.find("answer \"Never\""), std::string::npos) << run.fOutput;
  EXPECT_NE(run.fOutput.find("every suite acquired was released"), std::string::npos) << run.fOutput;
}

TEST(HostProgramTest, RejectsInvalidCommandLines) {
  const std::vector<std::vector<std::string>> invalid = {
      {},
      {"--plugin"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--bogus"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--document", "/nonexistent/Artwork.ai"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--document", ZZ_SAMPLE_DOCUMENT, "--ruler-unit", "65536"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--ruler-unit", "3"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--refuse-suite", "AI Nothing Suite"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--startups", "0"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--choose", "x"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--dialog", "manual"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--dialog", "interactive"},  // no display
      {"--plugin", ZZ_PLUGIN_MODULE, "--dialog-step", "klick OK"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--dialog-script", "/nonexistent/export.steps"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--dialog-time-limit", "0"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--pictures", ""},
      {"--plugin", ZZ_PLUGIN_MODULE, "--choose", "0", "--pictures", "/proc/pictures"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--save-result", "STOPS"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--save-result", "ST\tP"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--pages", "0"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--page-size", "612"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--page-size", "0x792"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--page-size", "612xnan"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--document-bleed", "-1"},
      {"--plugin", ZZ_PLUGIN_MODULE, "--document-bleed", "inf"},
  };
  for (const auto& arguments : invalid) {
    const ProgramRun run = RunHostStandInAtHome(arguments);
    EXPECT_EQ(run.fExitStatus, 2) << ::testing::PrintToString(arguments) << "\n" << run.fOutput;
    EXPECT_NE(run.fOutput.find("host-standin: "), std::string::npos) << run.fOutput;
  }
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every run pictures its windows in a new folder of its own below the pictures folder, which it names at its
// start: nothing of an earlier run or of the user's is written over or deleted, and a run that meets no
// window leaves no folder.
TEST(HostProgramTest, EachRunPicturesItsWindowsInANewFolderOfItsOwn) {
  const TempHome home;
  std::filesystem::current_path(home.Root());  // the default pictures folder is the working folder's
  std::filesystem::create_directories("host-standin-pictures");
  std::ofstream("host-standin-pictures/01-Export-to-Zozuriror.png") << "a file of the user's";
  for (const char* run : {"001", "002"}) {
    const ProgramRun result = RunHostStandIn(
        {"--plugin", ZZ_PLUGIN_MODULE, "--document", ZZ_SAMPLE_DOCUMENT, "--dialog-step", "click Cancel"});
    EXPECT_EQ(result.fExitStatus, 0) << result.fOutput;
    const std::string folder = home.Root() + "/host-standin-pictures/" + run;
    // The host names the folder in the system's notation; the dialog driver names the pictures with "/".
    const std::string named = std::filesystem::path(folder).make_preferred().string();
    EXPECT_NE(result.fOutput.find("\n  pictures  " + named + " (new for this run)\n"), std::string::npos)
        << result.fOutput;
    EXPECT_NE(result.fOutput.find("comes up; picture " + folder + "/01-Export-to-Zozuriror.png\n"), std::string::npos)
        << result.fOutput;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/01-Export-to-Zozuriror.png")) << folder;
  }
  EXPECT_EQ(FileText("host-standin-pictures/01-Export-to-Zozuriror.png"), "a file of the user's");

  const std::string given = home.Root() + "/given";
  const ProgramRun none = RunHostStandIn({"--plugin", ZZ_PLUGIN_MODULE, "--choose", "0", "--pictures", given});
  EXPECT_EQ(none.fExitStatus, 0) << none.fOutput;
  EXPECT_TRUE(std::filesystem::is_directory(given));
  EXPECT_TRUE(std::filesystem::is_empty(given));
}

// The sample document has one page: a range beyond it is refused, and the host says how many pages it has.
// The export dialog stays for the range to be corrected; here the user gives up.
TEST(HostProgramTest, ARangeBeyondTheSampleDocumentIsRefusedWithItsPageCount) {
  const TempHome home;
  PublishZozuriror({"Proofs"});
  const ProgramRun run = RunHostStandIn(
      {"--plugin", ZZ_PLUGIN_MODULE, "--document", ZZ_SAMPLE_DOCUMENT, "--pictures", home.Root() + "/pictures",
       "--dialog-step", "pick Proofs", "--dialog-step", "click Range:", "--dialog-step", "type 2-3", "--dialog-step",
       "click OK", "--dialog-step", "answer OK", "--dialog-step", "click Cancel"});
  EXPECT_EQ(run.fExitStatus, 0) << run.fOutput;
  EXPECT_NE(run.fOutput.find("-> 'PARM', the page range \"2-3\" does not name pages of the document, which has 1 page\n"),
            std::string::npos)
      << run.fOutput;
  EXPECT_NE(run.fOutput.find("The document has no pages \"2-3\"."), std::string::npos) << run.fOutput;
}

}  // namespace
