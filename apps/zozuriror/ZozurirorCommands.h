// The commands of the Zozuriror application stand-in. Each command is one row of the table (its name, the
// arguments it takes, one line of help and the function that runs it); a new command is a new row and,
// when it is more than a few lines, a file of its own.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct ZozurirorCommand {
  const char* fName;
  const char* fArguments;  // as shown in the help, "" for none
  const char* fSummary;
  // Runs the command with the arguments that follow its name; answers the program's exit code.
  int (*fRun)(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors);
};

const std::vector<ZozurirorCommand>& GetZozurirorCommands();

// The program's help text: its purpose and every command.
std::string GetZozurirorUsage();

// Runs the command line that follows the program name; answers the exit code (2 for a command line that
// is not valid, with the reason on errors).
int RunZozurirorCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors);
