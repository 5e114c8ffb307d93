// The UI module's start and stop on each kind of application a process can have, each in a fresh process
// (ui_application_helper), and what the start does in this suite's process, whose application is the host's.
#include <gtest/gtest.h>

#include <QApplication>
#include <map>
#include <string>

#include "core/messages/GStringTables.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RecordingUserMessage.h"
#include "tests/support/UIFixture.h"
#include "ui/GQUIUserMessage.h"
#include "ui/GQUIWinWidget.h"

namespace {

constexpr char kToolkitStyleSheet[] = "QToolButton::menu-indicator { height:0;width:0; }";
constexpr char kHostStyleSheet[] = "QLabel { color: red; }";

using Observations = std::map<std::string, std::string>;

// What the helper observed in a scenario, by "<step> <observation>".
Observations RunScenario(const std::string& scenario) {
  ChildProcess helper(ZZ_APPLICATION_HELPER, {scenario});
  Observations observed;
  for (std::string line = helper.ReadLine(); !line.empty(); line = helper.ReadLine()) {
    const size_t valueAt = line.find(' ', line.find(' ') + 1);
    observed[line.substr(0, valueAt)] = valueAt == std::string::npos ? "" : line.substr(valueAt + 1);
  }
  EXPECT_EQ(helper.Wait(), 0) << scenario;
  return observed;
}

void ExpectObservations(const std::string& scenario, const Observations& expected) {
  SCOPED_TRACE(scenario);
  Observations observed = RunScenario(scenario);
  for (const auto& [observation, value] : expected) EXPECT_EQ(observed[observation], value) << observation;
}

TEST(ApplicationOwnershipTest, AnApplicationTheModuleCreatedIsStyledSharedAndDeletedAtTheLastStop) {
  ExpectObservations("created", {{"started exists", "1"},
                                 {"started widgets", "1"},
                                 {"started count", "1"},
                                 {"started-twice count", "1"},
                                 {"started high-dpi", "1"},
                                 {"started library-path", "1"},
                                 {"started posted-events-on-idle-tick", "1"},
                                 {"started style-sheet", kToolkitStyleSheet},
                                 {"started locale", "en_US"},
                                 {"started omits-group-separator", "1"},
                                 {"started icon", "1"},
                                 {"started inactive-highlight-as-active", "1"},
                                 {"started presenter", "1"},
                                 {"started string-1100", "Don't show this message again"},
                                 {"started layout-guides", "0"},
                                 {"stopped-once exists", "1"},
                                 {"stopped exists", "0"}});
}

TEST(ApplicationOwnershipTest, ASiblingsApplicationIsSharedAndKeptWithItsCount) {
  ExpectObservations("sibling", {{"started same-application", "1"},
                                 {"started count", "2"},
                                 {"started style-sheet", kToolkitStyleSheet},
                                 {"started posted-events-on-idle-tick", "0"},  // the sibling delivers them
                                 {"stopped exists", "1"},
                                 {"stopped same-application", "1"},
                                 {"stopped count", "1"}});
}

TEST(ApplicationOwnershipTest, TheHostsApplicationIsUsedAsItIsAndNeverDeleted) {
  ExpectObservations("host", {{"started same-application", "1"},
                              {"started count", "0"},
                              {"started style-sheet", kHostStyleSheet},
                              {"started locale", "de_DE"},
                              {"started omits-group-separator", "0"},
                              {"started icon", "0"},
                              {"started presenter", "1"},
                              {"stopped exists", "1"},
                              {"stopped same-application", "1"},
                              {"stopped style-sheet", kHostStyleSheet}});
}

TEST(ApplicationOwnershipTest, ACoreApplicationIsLeftAloneCountedOrNot) {
  for (const auto& [scenario, count] : {std::pair{"core", "0"}, std::pair{"core-sibling", "1"}}) {
    ExpectObservations(scenario, {{"started same-application", "1"},
                                  {"started widgets", "0"},
                                  {"started count", count},
                                  {"started string-1100", "Don't show this message again"},
                                  {"stopped same-application", "1"},
                                  {"stopped count", count}});
  }
}

TEST(ApplicationOwnershipTest, PreferencesSwitchHighDpiScalingOffAndTheLayoutGuidesOn) {
  ExpectObservations("preferences", {{"started count", "1"}, {"started high-dpi", "0"}, {"started layout-guides", "1"}});
}

// Without an X or a Wayland display the toolkit chooses the offscreen platform. Windows always has its
// desktop: there the windows platform stays, which draws the widgets as Windows does (the offscreen platform
// draws no text there).
TEST(ApplicationOwnershipTest, WithoutADisplayTheOffscreenPlatformIsChosenUnlessTheUserChoseOne) {
#ifdef _WIN32
  ExpectObservations("no-display", {{"started platform", "windows"}});
#else
  ExpectObservations("no-display", {{"started platform", "offscreen"}});
#endif
  ExpectObservations("user-platform", {{"started platform", "minimal"}});
}

class UIModuleTest : public UITest {};

TEST_F(UIModuleTest, TheStartInstallsTheToolkitsPresenterOnlyInPlaceOfTheDefaultOne) {
  EXPECT_NE(dynamic_cast<GQUIUserMessage*>(GetUserMessage()), nullptr);
  StopQtUI();
  {
    ScopedRecordingUserMessage recorder;
    ASSERT_TRUE(StartQtUI());
    EXPECT_EQ(GetUserMessage(), &*recorder);
  }
}

TEST_F(UIModuleTest, TheToolkitsStringsAreRegistered) {
  const struct {
    uint32_t id;
    const char* text;
  } cases[] = {
      {1, "Framework DEBUG Alert\r\n\r\n%1\r\n\r\n"},
      {1100, "Don't show this message again"},
      {2421, "Select \"%1\""},
      {2442, "Wrong confirm"},
      {2443, "Passwords do not match"},
      {11010039,
       "Add pages or intervals (e.g. 1-10,15,20-).\r\nAdd R to count from the back (e.g. R3-R1 for the last 3 "
       "pages)."},
      {11010144, "Move Down"},
  };
  for (const auto& each : cases) {
    GString text;
    EXPECT_TRUE(GetLocalString(each.id, text)) << each.id;
    EXPECT_STREQ(text.GetUTF8().GetCString(), each.text);
  }
}

TEST_F(UIModuleTest, TheDefaultParentIsTheActiveWindowElseTheHostWrapper) {
  EXPECT_EQ(GetDefaultDialogParent(), nullptr);
  SetHostWindowProvider([]() -> HWND { return nullptr; });  // a host without a window
  QWidget* wrapper = GetDefaultDialogParent();
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(static_cast<GQUIWinWidget*>(wrapper)->GetNativeParent(), nullptr);

  QWidget active;
  active.show();
  QApplication::setActiveWindow(&active);
  EXPECT_EQ(GetDefaultDialogParent(), &active);
  GetToolkitSettings().parentFromActiveWindow = false;
  EXPECT_EQ(GetDefaultDialogParent(), wrapper);
  GetToolkitSettings().parentFromActiveWindow = true;

  StopQtUI();  // the last stop removes the wrapper
  EXPECT_EQ(QApplication::activeWindow(), &active);
  GetToolkitSettings().parentFromActiveWindow = false;
  EXPECT_EQ(GetDefaultDialogParent(), nullptr);
  GetToolkitSettings().parentFromActiveWindow = true;
  ASSERT_TRUE(StartQtUI());
}

}  // namespace
