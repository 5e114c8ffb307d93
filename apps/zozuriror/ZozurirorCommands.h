// The commands of the Zozuriror application stand-in. Each command is one row of the table: its name, the
// operands and options it takes, its help and the function that runs it. The command line is parsed here,
// against the row, for every command alike: "--help" and "-h" print the command's help, and an unknown
// option, an option without its value, a missing or an extra operand is refused by name before the command
// runs. A new command is a new row and, when it is more than a few lines, a file of its own.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

class StandInArguments;

// One option of a command as its help shows it; an option without a value name is a switch.
struct ZozurirorOption {
  const char* fName;   // "--journal"
  const char* fValue;  // the value's name in the help ("FILE"), nullptr for a switch
  const char* fHelp;   // may run over several lines, separated by '\n'
};

struct ZozurirorCommand {
  const char* fName;
  const char* fOperands;  // as the usage shows them, "" for none
  size_t fLeastOperands;
  size_t fMostOperands;
  const char* fMissing;      // what is missing when fewer operands are given ("the Zozuriror's name")
  const char* fSummary;      // one line of the program's help
  const char* fDescription;  // the first lines of the command's help
  std::vector<ZozurirorOption> fOptions;
  // Runs the command with its parsed arguments; answers the program's exit code.
  int (*fRun)(const StandInArguments& arguments, std::ostream& out, std::ostream& errors);
};

// The operand count of a command that takes any number of them.
constexpr size_t kAnyOperandCount = static_cast<size_t>(-1);

const std::vector<ZozurirorCommand>& GetZozurirorCommands();

// The program's help text: its purpose and every command.
std::string GetZozurirorUsage();
// One command's help text: its usage line, what it does and its options.
std::string GetZozurirorCommandUsage(const ZozurirorCommand& command);

// Runs the command line that follows the program name; answers the exit code (2 for a command line that
// is not valid, with the reason on errors).
int RunZozurirorCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors);
