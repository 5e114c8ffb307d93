// The host-standin program run as a person runs it, in a temporary home where the plug-in keeps its
// preferences.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/TempHome.h"

namespace {

struct ProgramRun {
  int fExitStatus = -1;
  std::string fOutput;  // standard output and standard error
};

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ProgramRun RunHostStandIn(const std::vector<std::string>& arguments) {
  const TempHome home;
  std::string command = ShellQuote(ZZ_HOST_STANDIN);
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  command += " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t count = 0;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.fOutput.append(buffer, count);
  const int status = pclose(pipe);
  run.fExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(HostProgramTest, RunsOneExportAndShowsTheMenuItemAndTheUnit) {
  const ProgramRun run =
      RunHostStandIn({"--plugin", ZZ_PLUGIN_MODULE, "--document", ZZ_SAMPLE_DOCUMENT, "--ruler-unit", "5"});
  EXPECT_EQ(run.fExitStatus, 0) << run.fOutput;
  EXPECT_NE(run.fOutput.find("1. \"Export to Zozuriror...\"  name \"SaveAsProvenaPDF\", group \"Save For\""),
            std::string::npos)
      << run.fOutput;
  EXPECT_NE(run.fOutput.find("command key 'E' with modifiers 6"), std::string::npos) << run.fOutput;
  EXPECT_NE(run.fOutput.find("The plug-in read the ruler unit: 5 (millimeters)"), std::string::npos)
      << run.fOutput;
  EXPECT_NE(run.fOutput.find("every suite acquired was released"), std::string::npos) << run.fOutput;
}

TEST(HostProgramTest, ReportsAFailedStartupInItsExitStatus) {
  const ProgramRun run = RunHostStandIn({"--plugin", ZZ_PLUGIN_MODULE, "--refuse-suite", "AI Menu Suite"});
  EXPECT_EQ(run.fExitStatus, 1) << run.fOutput;
  EXPECT_NE(run.fOutput.find("AcquireSuite(\"AI Menu Suite\", 11) -> 'S!Fd', refused as told"),
            std::string::npos)
      << run.fOutput;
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
  };
  for (const auto& arguments : invalid) {
    const ProgramRun run = RunHostStandIn(arguments);
    EXPECT_EQ(run.fExitStatus, 2) << ::testing::PrintToString(arguments) << "\n" << run.fOutput;
    EXPECT_NE(run.fOutput.find("host-standin: "), std::string::npos) << run.fOutput;
  }
}

}  // namespace
