// The host stand-in's dialog driver on the real export dialog (with the stand-in for the export's tool) and
// on the UI toolkit's message boxes: it picks, types, holds Alt and clicks as the steps say, tells what it
// meets, saves its pictures, and fails the run when a step cannot be played or a window goes unanswered.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/host/HostDialogScript.h"
#include "apps/hostdialogs/HostQtDialogDriver.h"
#include "dialogs/GCSPUSaveAsProvenaPDFDialog.h"
#include "tests/dialogs/StandInExportTool.h"
#include "tests/support/UIFixture.h"
#include "tests/support/Watchdog.h"
#include "ui/GCSPUUserMessage.h"
#include "usermessage/GUserMessage.h"
#include "zozuriror/registry/GPluginSettings.h"

namespace {

std::string GetPluginString(GSettingsInterface& settings, const char* key) {
  return settings.GetValue(kPluginSettingsSection, key).GetUTF8().GetCString();
}

struct DrivenRun {
  bool answered = false;  // what the driver says of the run
  std::string log;
  std::vector<std::string> pictures;
};

class HostDialogDriverTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    fTool.zozurirors = {{"k-proofs", "Proofs", "ProofsFolder"}, {"k-archive", "Archive", "ArchiveFolder"}};
  }

  // Runs show (which runs a modal window) while a driver plays the steps on what comes up.
  DrivenRun Drive(const std::vector<std::string>& steps, const std::function<void()>& show, int timeLimitSeconds = 30,
                  bool interactive = false) {
    HostDialogOptions options;
    options.fInteractive = interactive;
    options.fTimeLimitSeconds = timeLimitSeconds;
    options.fPicturesFolder = Posix("pictures");
    for (const std::string& line : steps) {
      HostDialogStep step;
      std::string error;
      EXPECT_TRUE(ParseHostDialogStep(line, &step, &error)) << error;
      options.fSteps.push_back(step);
    }
    std::ostringstream log;
    HostQtDialogDriver driver(options, log);
    const Watchdog watchdog("a modal window the driver answers", std::chrono::seconds(60));
    driver.StartAnswering();
    show();
    DrivenRun run;
    run.answered = driver.StopAnswering();
    run.log = log.str();
    run.pictures = driver.Pictures();
    return run;
  }

  // The export dialog run modally under the driver; its exec result goes to result.
  DrivenRun DriveExportDialog(const std::vector<std::string>& steps, int* result, int timeLimitSeconds = 30) {
    GCSPUSaveAsProvenaPDFDialog dialog("Export to Zozuriror", fTool);
    return Drive(steps, [&] { *result = dialog.exec(); }, timeLimitSeconds);
  }

  std::string Picture(const std::string& name) const { return Posix("pictures/" + name); }

  StandInExportTool fTool;
};

#define EXPECT_LOGGED(run, text) EXPECT_NE((run).log.find(text), std::string::npos) << (run).log

TEST_F(HostDialogDriverTest, PicksByTextTypesARangeAndClicksOk) {
  int result = -1;
  const DrivenRun run = DriveExportDialog({"pick Proofs", "click Range:", "type 1-2,4", "click OK"}, &result);
  EXPECT_TRUE(run.answered) << run.log;
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(fTool.selections.back(), "k-proofs");
  EXPECT_TRUE(fTool.rangeSet);
  EXPECT_EQ(fTool.pageRange, "1-2,4");
  EXPECT_EQ(fTool.saveCount, 1);
  EXPECT_LOGGED(run, "Dialog \"Export to Zozuriror\" (GCSPUSaveAsProvenaPDFDialog) comes up; picture " +
                         Picture("01-Export-to-Zozuriror.png"));
  EXPECT_LOGGED(run, "> type \"1-2,4\"\n    the field shows \"1-2,4\"\n");
  EXPECT_EQ(run.pictures, std::vector<std::string>{Picture("01-Export-to-Zozuriror.png")});
  EXPECT_TRUE(std::filesystem::file_size(run.pictures[0]) > 0);
}

// The PDF panel played by the script: the Options "+" reached by its accessible name, a box ticked, a click
// into the bleed amount by its name and the amount typed there; OK saves what the panel shows.
TEST_F(HostDialogDriverTest, PlaysThePdfPanelThroughTheOptionsButton) {
  SetPluginBool(fTool.settings, kPluginUserSettings, true);
  int result = -1;
  const DrivenRun run = DriveExportDialog(
      {"pick Proofs", "click Options", "click Bleed:", "click Bleed amount", "type 9 pt", "click Crop", "click OK"},
      &result);
  EXPECT_TRUE(run.answered) << run.log;
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(fTool.saveCount, 1);
  EXPECT_EQ(GetPluginString(fTool.settings, "BleedChoice"), "BleedValueSet");
  EXPECT_EQ(GetPluginString(fTool.settings, "BleedTopValue"), "9");
  EXPECT_EQ(GetPluginString(fTool.settings, "Trim"), "true");
  EXPECT_LOGGED(run, "> type \"9 pt\"\n    the field shows \"9 pt\"\n");
}

// OK is clicked only when the dialog offers it: for a complete range. Keys the field refuses are not typed.
TEST_F(HostDialogDriverTest, OkIsClickedOnlyWhenTheRangeTypedIsComplete) {
  const struct {
    const char* typed;
    const char* shown;
    bool okEnabled;
  } cases[] = {
      {"1-", "1-", false}, {"5-3", "5-3", false}, {"abc", "", false}, {"1,,2", "1,2", true}, {"3", "3", true},
  };
  for (const auto& c : cases) {
    fTool.saveCount = 0;
    int result = -1;
    const DrivenRun run = DriveExportDialog({"click Range:", std::string("type ") + c.typed, "click OK"}, &result);
    EXPECT_EQ(run.answered, c.okEnabled) << c.typed << "\n" << run.log;
    EXPECT_LOGGED(run, std::string("the field shows \"") + c.shown + "\"");
    EXPECT_EQ(fTool.saveCount, c.okEnabled ? 1 : 0) << c.typed;
    if (c.okEnabled) {
      EXPECT_EQ(result, QDialog::Accepted) << c.typed;
      EXPECT_EQ(fTool.pageRange, c.shown);
    } else {
      EXPECT_EQ(result, QDialog::Rejected) << c.typed;
      EXPECT_LOGGED(run, "is closed, the run fails: cannot click \"OK\": the button is disabled");
      EXPECT_TRUE(std::filesystem::exists(Picture("02-Export-to-Zozuriror-closed.png"))) << c.typed;
    }
  }
}

TEST_F(HostDialogDriverTest, HoldingAltTurnsOkIntoRemoveAndCancelEndsTheDialog) {
  int result = -1;
  const DrivenRun run =
      DriveExportDialog({"pick Proofs", "hold Alt", "click Remove", "release Alt", "click Cancel"}, &result);
  EXPECT_TRUE(run.answered) << run.log;
  EXPECT_EQ(result, QDialog::Rejected);
  ASSERT_EQ(fTool.zozurirors.size(), 1u);
  EXPECT_EQ(fTool.zozurirors[0].key, "k-archive");
  EXPECT_EQ(fTool.saveCount, 0);
}

TEST_F(HostDialogDriverTest, OpensTheLegalNoticesAndClosesThemWithDone) {
  int result = -1;
  const DrivenRun run =
      DriveExportDialog({"click Copyrights", "click Done", "click \u00A9", "click Done", "click Cancel"}, &result);
  EXPECT_TRUE(run.answered) << run.log;
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_LOGGED(run, "Dialog \"Copyrights\" (CopyrightDialog) comes up; picture " + Picture("02-Copyrights.png"));
  // The notices dialog is kept and met again: it is told and pictured once.
  EXPECT_EQ(run.pictures,
            (std::vector<std::string>{Picture("01-Export-to-Zozuriror.png"), Picture("02-Copyrights.png")}));
}

// Message boxes of the UI toolkit's presenter and of the plug-in's, answered with the button the step names;
// the log says which window a box comes up over.
TEST_F(HostDialogDriverTest, AnswersMessageBoxesAndTellsTheirTitleIconAndText) {
  DrivenRun run =
      Drive({"answer OK"}, [] { GetUserMessage()->ReportError("Export failed", "No Zozuriror took the job."); });
  EXPECT_TRUE(run.answered) << run.log;
  EXPECT_LOGGED(run, "Message box \"Export failed\", critical icon: \"No Zozuriror took the job.\"; buttons \"OK\"; "
                     "over no window shown; picture " + Picture("01-Export-failed.png"));

  GUserAnswer answer = GUserAnswer::kAccepted;
  run = Drive({"answer Cancel"}, [&] { answer = GCSPUUserMessage().Confirm("Replace", "Replace the preset?"); });
  EXPECT_TRUE(run.answered) << run.log;
  EXPECT_EQ(answer, GUserAnswer::kNotAccepted);
  EXPECT_LOGGED(run, "Message box \"Replace\", warning icon: \"Replace the preset?\"; buttons \"OK\", \"Cancel\"");
}

TEST_F(HostDialogDriverTest, AnUnansweredDialogIsClosedAfterTheTimeLimitAndFailsTheRun) {
  int result = -1;
  const DrivenRun run = DriveExportDialog({}, &result, 1);
  EXPECT_FALSE(run.answered);
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_LOGGED(run, "The window \"Export to Zozuriror\" is closed, the run fails: no step of the dialog script was "
                     "left for it in 1 s\n    picture " + Picture("02-Export-to-Zozuriror-closed.png"));
  EXPECT_EQ(run.pictures.size(), 2u);
  for (const std::string& picture : run.pictures) EXPECT_TRUE(std::filesystem::exists(picture)) << picture;
}

// A step that cannot be played on the window that is up fails the run at once and closes the window.
TEST_F(HostDialogDriverTest, AStepThatCannotBePlayedClosesTheWindowAndFailsTheRun) {
  const struct {
    const char* step;
    const char* reason;
  } cases[] = {
      {"pick Nowhere", "no list of the window offers it; offered: \"Archive\", \"Proofs\""},
      {"click Remove", "the window has no such button; its buttons: "},  // Alt is not held
      {"type 3", "the window's text field is disabled"},                 // "All" is chosen
      {"answer OK", "the window \"Export to Zozuriror\" is not a message box"},
      {"release Alt", "Alt is not held"},
  };
  for (const auto& c : cases) {
    int result = -1;
    const DrivenRun run = DriveExportDialog({c.step, "click Cancel"}, &result);
    EXPECT_FALSE(run.answered) << c.step;
    EXPECT_EQ(result, QDialog::Rejected) << c.step;
    HostDialogStep step;
    std::string error;
    ASSERT_TRUE(ParseHostDialogStep(c.step, &step, &error)) << error;
    EXPECT_LOGGED(run, ": cannot " + DescribeHostDialogStep(step) + ": " + c.reason);
    EXPECT_LOGGED(run, "The dialog script has steps left that no dialog came up for: click \"Cancel\"");
  }
  EXPECT_EQ(fTool.zozurirors.size(), 2u);
  EXPECT_EQ(fTool.saveCount, 0);
}

// A person's run: the driver tells and pictures the window and leaves it to the person, however long they take.
TEST_F(HostDialogDriverTest, InAPersonsRunTheDialogWaitsForThePerson) {
  GCSPUSaveAsProvenaPDFDialog dialog("Export to Zozuriror", fTool);
  int result = -1;
  const auto personClicksOk = [&] { dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); };
  const DrivenRun run = Drive(
      {},
      [&] {
        QTimer::singleShot(1500, &dialog, personClicksOk);
        result = dialog.exec();
      },
      1, true);
  EXPECT_TRUE(run.answered) << run.log;
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(fTool.saveCount, 1);
  EXPECT_LOGGED(run, "A person answers the plug-in's dialogs.\n  Dialog \"Export to Zozuriror\" "
                     "(GCSPUSaveAsProvenaPDFDialog) comes up; picture " + Picture("01-Export-to-Zozuriror.png"));
}

// Once a step has failed, the run has: every window after it is closed as soon as it comes up.
TEST_F(HostDialogDriverTest, AfterAFailedStepTheWindowsThatFollowAreClosed) {
  const DrivenRun run = Drive({"answer Retry", "answer OK"}, [] {
    GetUserMessage()->ReportError("First", "One.");
    GetUserMessage()->Inform("Second", "Two.");
  });
  EXPECT_FALSE(run.answered);
  EXPECT_LOGGED(run, "The window \"First\" is closed, the run fails: cannot answer \"Retry\": the window has no such "
                     "button; its buttons: \"OK\"");
  EXPECT_LOGGED(run, "Message box \"Second\", information icon: \"Two.\"");
  EXPECT_LOGGED(run, "The window \"Second\" is closed, the run fails: a step of the dialog script failed before it "
                     "came up");
}

}  // namespace
