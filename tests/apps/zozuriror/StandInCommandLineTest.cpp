// The command line of the Zozuriror application stand-in (DeduvuzAvavarozoRiz.exe, run as a second process):
// every command explains itself with --help and -h, and every argument it cannot honour is refused before
// the command does anything, with a message that names the argument (and the path and the system's reason
// for a file or folder), instead of being taken for a name or dropped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ZozurirorStandIn.h"
#include "tests/support/ChildProcess.h"
#include "tests/zozuriror/RegistryTestSupport.h"

namespace {

struct StandInRun {
  int fExitStatus = -1;
  std::string fOutput;  // the output and the error stream
};

// The stand-in's output read byte by byte: its help holds blank lines, which ChildProcess::ReadLine cannot
// tell from the end.
class StandInOutput : public ChildProcess {
 public:
  using ChildProcess::ChildProcess;
  // False at the end of the output, or when a hung stand-in gave nothing within the watchdog's limit.
  bool Next(char& c) { return AwaitOutput(kWatchdogLimit) && ReadByte(c); }
};

// Runs the stand-in to its end, its error stream joined to its output. A "listen" that says it is ready
// would run until ended: it is killed there, and the line is in the output.
StandInRun RunCommandLine(const std::vector<std::string>& arguments) {
  StandInOutput standIn(ZZ_ZOZURIROR_STANDIN, arguments, true);
  StandInRun run;
  for (char c; standIn.Next(c);) {
    if (c == '\n' && !run.fOutput.empty() && run.fOutput.back() == '\r') run.fOutput.pop_back();  // Windows
    run.fOutput += c;
    const size_t lineStart = run.fOutput.rfind('\n', run.fOutput.size() - 2);
    if (c == '\n' && run.fOutput.compare(lineStart == std::string::npos ? 0 : lineStart + 1, 6, "ready ") == 0) {
      standIn.Kill();
      return run;
    }
  }
  run.fExitStatus = standIn.Wait();
  return run;
}

// The C runtime's reason when a folder is opened for writing as a file.
#ifdef _WIN32
constexpr char kFolderOpenedAsFileReason[] = "Permission denied";
#else
constexpr char kFolderOpenedAsFileReason[] = "Is a directory";
#endif

struct CommandLineCase {
  std::vector<std::string> fArguments;  // "$ROOT" in an argument stands for the test's folder
  int fExitStatus;
  std::vector<std::string> fSaid;  // what the output holds, each piece
};

class StandInCommandLineTest : public RegistryTest {
 protected:
  void Check(const std::vector<CommandLineCase>& cases) {
    for (const CommandLineCase& testCase : cases) {
      std::vector<std::string> arguments = testCase.fArguments;
      for (std::string& argument : arguments) {
        const size_t root = argument.find("$ROOT");
        if (root != std::string::npos) argument.replace(root, 5, Posix());
      }
      const StandInRun run = RunCommandLine(arguments);
      const std::string shown = ::testing::PrintToString(arguments) + "\n" + run.fOutput;
      EXPECT_EQ(run.fExitStatus, testCase.fExitStatus) << shown;
      for (std::string said : testCase.fSaid) {
        const size_t root = said.find("$ROOT");
        if (root != std::string::npos) said.replace(root, 5, Posix());
        EXPECT_NE(run.fOutput.find(said), std::string::npos) << "expected \"" << said << "\" in " << shown;
      }
      if (testCase.fExitStatus != 0) {
        EXPECT_EQ(run.fOutput.find("ready"), std::string::npos) << shown;
      }
    }
  }
};

TEST_F(StandInCommandLineTest, EveryCommandPrintsItsHelpWithItsOptions) {
  Check({
      {{"wait", "--help"}, 0, {"Usage: DeduvuzAvavarozoRiz.exe wait [seconds]", "-h, --help"}},
      {{"publish", "-h"}, 0, {"Usage: DeduvuzAvavarozoRiz.exe publish <name> [options]", "--key KEY"}},
      {{"list", "--help"}, 0, {"Usage: DeduvuzAvavarozoRiz.exe list\n", "-h, --help"}},
      {{"change", "--help"}, 0, {"Usage: DeduvuzAvavarozoRiz.exe change <name>", "--remove ITEM", "--wait"}},
      {{"change", "Proofs", "-h"}, 0, {"Usage: DeduvuzAvavarozoRiz.exe change <name>"}},
      {{"remove", "--help"}, 0, {"Usage: DeduvuzAvavarozoRiz.exe remove <name>\n"}},
      {{"listen", "--help"}, 0, {"Usage: DeduvuzAvavarozoRiz.exe listen [options]", "--journal FILE", "--output DIR"}},
      {{"directories", "-h"}, 0, {"Usage: DeduvuzAvavarozoRiz.exe directories\n"}},
      {{"--help"}, 0, {"DeduvuzAvavarozoRiz.exe <command> --help"}},
  });
  // No help touched the registry: "remove --help" removes nobody.
  EXPECT_FALSE(Exists("config/Talvaro Prefs Folder/Printer Processor/TalvaroPrinterProcessor.prefs"));
}

TEST_F(StandInCommandLineTest, ArgumentsThatCannotBeHonouredAreRefusedByName) {
  Publish({{"Proofs", {{"ActorName", "Proofs"}, {"IsPlugin", "true"}}}});
  std::ofstream(Posix("file")) << "not a folder\n";
  Check({
      {{"publish", "A", "B"}, 2, {"publish: unexpected argument \"B\"", "Try DeduvuzAvavarozoRiz.exe publish --help."}},
      {{"publish", "-x"}, 2, {"publish: unknown option -x"}},
      {{"publish"}, 2, {"publish: expected the Zozuriror's name"}},
      {{"remove", "Proofs", "Plates"}, 2, {"remove: unexpected argument \"Plates\""}},
      {{"remove", "--key", "Proofs"}, 2, {"remove: unknown option --key"}},
      {{"list", "--colour"}, 2, {"list: unknown option --colour"}},
      {{"list", "extra"}, 2, {"list: unexpected argument \"extra\""}},
      {{"directories", "extra"}, 2, {"directories: unexpected argument \"extra\""}},
      {{"wait", "1", "2"}, 2, {"wait: unexpected argument \"2\""}},
      {{"change", "Proofs"}, 2, {"change: nothing to change"}},
      {{"change", "Proofs", "--wait"}, 2, {"change: nothing to change"}},
      {{"change", "Proofs", "--colour", "blue"}, 2, {"change: unknown option --colour"}},
      {{"listen", "extra"}, 2, {"listen: unexpected argument \"extra\""}},
      {{"listen", "--poll", "0"}, 2, {"listen: --poll needs a number from 1 to 100, not 0"}},
      {{"listen", "--mailboxes"}, 2, {"listen: --mailboxes needs a value"}},
      {{"listen", "--journal", "$ROOT/missing/journal"}, 2,
       {"listen: cannot write the journal $ROOT/missing/journal: No such file or directory"}},
      {{"listen", "--journal", "$ROOT"},
       2,
       {"listen: cannot write the journal $ROOT: " + std::string(kFolderOpenedAsFileReason)}},
      {{"listen", "--output", "/proc/x"}, 2, {"listen: cannot make the output folder /proc/x: "}},
      {{"listen", "--output", "$ROOT/file"}, 2, {"listen: cannot make the output folder $ROOT/file: "}},
  });
  EXPECT_EQ(EntriesOnFile().at("Proofs").at("IsPlugin"), "true");
  EXPECT_FALSE(Exists("missing"));
}

}  // namespace
