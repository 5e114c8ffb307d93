// The host stand-in's dialog script as written on the command line and in script files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/host/HostDialogScript.h"
#include "tests/support/TempHome.h"

namespace {

using Action = HostDialogStep::Action;

TEST(HostDialogScriptTest, ReadsEachStepAsWritten) {
  const struct {
    const char* line;
    Action action;
    const char* text;
  } cases[] = {
      {"pick Proofs", Action::kPick, "Proofs"},
      {"  click   Range:  ", Action::kClick, "Range:"},
      {"click Export as Provena PDF", Action::kClick, "Export as Provena PDF"},
      {"click \u00A9", Action::kClick, "\u00A9"},
      {"type 1-5,8", Action::kType, "1-5,8"},
      {"type", Action::kType, ""},
      {"hold alt", Action::kHold, "Alt"},
      {"release Alt\r", Action::kRelease, "Alt"},
      {"answer OK", Action::kAnswer, "OK"},
  };
  for (const auto& c : cases) {
    HostDialogStep step;
    std::string error;
    ASSERT_TRUE(ParseHostDialogStep(c.line, &step, &error)) << c.line << ": " << error;
    EXPECT_EQ(step.fAction, c.action) << c.line;
    EXPECT_EQ(step.fText, c.text) << c.line;
  }
}

TEST(HostDialogScriptTest, RefusesStepsItCannotPlay) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"klick OK", "unknown dialog step \"klick OK\"; the steps are pick, click, type, hold, release, answer"},
      {"", "unknown dialog step \"\""},
      {"click", "the dialog step \"click\" needs the text it looks for"},
      {"answer   ", "the dialog step \"answer\" needs the text it looks for"},
      {"hold Shift", "the dialog step \"hold Shift\" names a key other than Alt, the one key it holds"},
  };
  for (const auto& c : cases) {
    HostDialogStep step;
    std::string error;
    EXPECT_FALSE(ParseHostDialogStep(c.line, &step, &error)) << c.line;
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.line;
  }
}

TEST(HostDialogScriptTest, AFileHoldsOneStepALineAndNamesTheLineOfAFault) {
  const TempHome home;
  const std::string path = home.Root() + "/export.steps";
  std::ofstream(path) << "# the export of two pages\r\n\r\npick Proofs\r\n   \n  # Range: then the pages\n"
                         "click Range:\ntype 1-2\nclick OK\n";
  std::vector<HostDialogStep> steps;
  std::string error;
  ASSERT_TRUE(ReadHostDialogScript(path, &steps, &error)) << error;
  std::vector<std::string> described;
  for (const HostDialogStep& step : steps) described.push_back(DescribeHostDialogStep(step));
  EXPECT_EQ(described,
            (std::vector<std::string>{"pick \"Proofs\"", "click \"Range:\"", "type \"1-2\"", "click \"OK\""}));

  std::ofstream(path) << "pick Proofs\n\nklick OK\n";
  steps.clear();
  EXPECT_FALSE(ReadHostDialogScript(path, &steps, &error));
  EXPECT_EQ(error.rfind(path + " line 3: unknown dialog step \"klick OK\"", 0), 0u) << error;

  EXPECT_FALSE(ReadHostDialogScript(home.Root() + "/missing.steps", &steps, &error));
  EXPECT_EQ(error, "cannot read the dialog script " + home.Root() + "/missing.steps");
}

}  // namespace
