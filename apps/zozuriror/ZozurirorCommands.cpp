#include "apps/zozuriror/ZozurirorCommands.h"

#include <ostream>
#include <set>
#include <sstream>

#include "apps/zozuriror/ChangeCommand.h"
#include "apps/zozuriror/CommandErrors.h"
#include "apps/zozuriror/DirectoriesCommand.h"
#include "apps/zozuriror/ListCommand.h"
#include "apps/zozuriror/ListenCommand.h"
#include "apps/zozuriror/PublishCommand.h"
#include "apps/zozuriror/RemoveCommand.h"
#include "apps/zozuriror/StandInArguments.h"
#include "apps/zozuriror/WaitCommand.h"
#include "zozuriror/ipc/GZozurirorJob.h"

namespace {

constexpr size_t kOptionColumn = 23;   // where the options' help begins in a command's help
constexpr size_t kSummaryColumn = 30;  // where the commands' summaries begin in the program's help

// "  --journal FILE       the help", the help beginning at the column, on the next line when the synopsis
// reaches the column; the help's further lines are indented to the column.
void PrintHelpRow(const std::string& synopsis, const char* help, size_t column, std::ostream& out) {
  const std::string shown = "  " + synopsis;
  const std::string indent(column, ' ');
  out << shown << (shown.size() + 2 > column ? "\n" + indent : std::string(column - shown.size(), ' '));
  for (const char* c = help; *c != '\0'; ++c) out << *c << (*c == '\n' ? indent : "");
  out << "\n";
}

std::string Synopsis(const ZozurirorCommand& command) {
  return std::string(command.fName) + (*command.fOperands ? " " : "") + command.fOperands;
}

bool AsksForHelp(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") return true;
  }
  return false;
}

// Parses the command's arguments against its row and runs it, or prints its help, or refuses them.
int RunCommand(const ZozurirorCommand& command, const std::vector<std::string>& arguments, std::ostream& out,
               std::ostream& errors) {
  if (AsksForHelp(arguments)) {
    out << GetZozurirorCommandUsage(command);
    return 0;
  }
  std::set<std::string> valueOptions;
  std::set<std::string> switches;
  for (const ZozurirorOption& option : command.fOptions) (option.fValue ? valueOptions : switches).insert(option.fName);
  StandInArguments parsed;
  std::string error;
  if (!parsed.Parse(arguments, valueOptions, switches, error)) return ReportUsageError(command.fName, error, errors);
  const std::vector<std::string>& operands = parsed.Operands();
  if (operands.size() < command.fLeastOperands) {
    return ReportUsageError(command.fName, std::string("expected ") + command.fMissing, errors);
  }
  if (operands.size() > command.fMostOperands) {
    return ReportUsageError(command.fName, "unexpected argument \"" + operands[command.fMostOperands] + "\"", errors);
  }
  return command.fRun(parsed, out, errors);
}

}  // namespace

const std::vector<ZozurirorCommand>& GetZozurirorCommands() {
  static const std::vector<ZozurirorCommand> commands = {
      {"wait", "[seconds]", 0, 1, "", "run until ended (or for the given seconds), doing nothing",
       "Runs and does nothing, so that other programs find the application among the running processes. It\n"
       "prints \"ready\" once it runs and ends when it is ended, or after the given seconds (0 to 86400).",
       {}, &RunWaitCommand},
      {"publish", "<name> [options]", 1, 1, "the Zozuriror's name",
       "publish a Zozuriror: its package and its registry entry",
       "Publishes the Zozuriror <name>: writes its package and adds or replaces its registry entry.",
       {{"--key", "KEY", "the registry key (default: the name)"},
        {"--version", "N", "the application's version, the first folder of its path below the cache (default 1)"},
        {"--preset", "FILE",
         "the preset to pack as PrinterFiles/<name>.joboptions, the name made a file name\n"
         "every system can hold, as the key for the package folder (default: a small one)"},
        {"--display-name", "TEXT", "the ZozurirorName item (default: the name)"},
        {"--plugin", "true|false", "whether the plug-in offers it (default true)"},
        {"--setting", "KEY=VALUE", "a PluginSettings value of Project/Project.prefs (repeatable)"},
        {"--item", "ITEM=VALUE", "a further item of the entry, or another text for one of the above (repeatable)"},
        {"--stop-after-package", nullptr,
         "for tests: after the package is in place and before the entry is written, prints\n"
         "\"package written\" and waits for a line on the standard input (holding the\n"
         "registry's write lock), so that the publish can be killed between its two writes"}},
       &RunPublishCommand},
      {"list", "", 0, 0, "", "print the registry's entries with their items",
       "Prints the registry's entries, each key on a line of its own followed by its items (\"  ITEM = VALUE\").\n"
       "Over a damaged registry file it prints the entries it can read, says that the file is damaged and\n"
       "exits with 3.",
       {}, &RunListCommand},
      {"change", "<name> [ITEM=VALUE...] [options]", 1, kAnyOperandCount, "the Zozuriror's name",
       "change items of a Zozuriror's entry",
       "Changes items of the entry of the Zozuriror <name> (its key or its ActorName): sets every ITEM=VALUE\n"
       "given and drops every --remove ITEM; the other items stay as the file holds them. At least one of them.",
       {{"--remove", "ITEM", "drop the item (repeatable)"},
        {"--wait", nullptr,
         "for tests: reads the registry, prints \"read\" and waits for a line on the standard\n"
         "input before it saves"}},
       &RunChangeCommand},
      {"remove", "<name>", 1, 1, "the Zozuriror's name", "remove a Zozuriror's entry and its package",
       "Removes the entry of the Zozuriror <name> (its key or its ActorName) from the registry and deletes its\n"
       "package when it lies in the settings cache, where publish puts it.",
       {}, &RunRemoveCommand},
      {"listen", "[options]", 0, 0, "", "take jobs out of the mailboxes (the default)",
       "Takes the plug-in's jobs out of this process's mailboxes until it is ended (Ctrl-C, SIGTERM); what the\n"
       "program does without a command. It prints \"ready <pid>\" once its mailboxes are registered, then one\n"
       "line per job, also to the journal, and copies each job's PDF into the output folder under a new name.\n"
       "A journal that cannot be written or an output folder that cannot be made is refused before \"ready\".",
       {{"--journal", "FILE", "append every job's line to FILE (made when missing; its folder must exist)"},
        {"--output", "DIR",
         "the folder for the jobs' PDFs (made when missing; default: ZozurirorJobs-<pid>\n"
         "in the temporary folder)"},
        {"--mailboxes", "N", "take jobs from N mailboxes, 1 to 16 (default 1)"},
        {"--poll", "MS", "look into the mailboxes every MS milliseconds, 1 to 100 (default 100)"},
        {"--drain-delay", "MS", "for tests: wait MS milliseconds (0 to 60000) before taking a job out"},
        {"--mailbox-size", "BYTES", "for tests: mailboxes of BYTES (16 to 1048576), which no sender can open"},
        {"--no-drain", nullptr, "for tests: register the mailboxes, but take no jobs"},
        {"--exit-without-unregister", nullptr,
         "for tests: leave the records in the directory at the end, as a crashed instance does"}},
       &RunListenCommand},
      {"directories", "", 0, 0, "", "print the IPC directories: records, pending flags, running processes",
       "Prints the records of the session's and of the global IPC directory: the process, its mailbox number,\n"
       "the pending flag and whether the process runs.",
       {}, &RunDirectoriesCommand},
  };
  return commands;
}

std::string GetZozurirorUsage() {
  std::ostringstream usage;
  usage << kZozurirorApplicationName
        << ": plays the Zozuriror application for the export plug-in on this machine.\n"
        << "\n"
        << "Usage: " << kZozurirorApplicationName << " <command> [arguments]\n"
        << "       " << kZozurirorApplicationName << " <command> --help\n"
        << "       " << kZozurirorApplicationName << " --help\n"
        << "\n"
        << "Commands:\n";
  for (const ZozurirorCommand& command : GetZozurirorCommands()) {
    PrintHelpRow(Synopsis(command), command.fSummary, kSummaryColumn, usage);
  }
  usage << "\nRun " << kZozurirorApplicationName
        << " <command> --help for what a command does and its options.\n"
        << "Exit status: 0 when done, 1 when the command failed, 2 for arguments that cannot be honoured.\n";
  return usage.str();
}

std::string GetZozurirorCommandUsage(const ZozurirorCommand& command) {
  std::ostringstream usage;
  usage << "Usage: " << kZozurirorApplicationName << " " << Synopsis(command) << "\n"
        << command.fDescription << "\n\nOptions:\n";
  for (const ZozurirorOption& option : command.fOptions) {
    PrintHelpRow(std::string(option.fName) + (option.fValue ? std::string(" ") + option.fValue : ""), option.fHelp,
                 kOptionColumn, usage);
  }
  PrintHelpRow("-h, --help", "print this help", kOptionColumn, usage);
  return usage.str();
}

int RunZozurirorCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors) {
  if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help")) {
    out << GetZozurirorUsage();
    return 0;
  }
  const std::string name = arguments.empty() ? "listen" : arguments[0];
  for (const ZozurirorCommand& command : GetZozurirorCommands()) {
    if (name == command.fName) {
      return RunCommand(command, arguments.empty() ? arguments : std::vector<std::string>(arguments.begin() + 1,
                                                                                           arguments.end()),
                        out, errors);
    }
  }
  errors << kZozurirorApplicationName << ": unknown command \"" << name << "\"\nTry "
         << kZozurirorApplicationName << " --help.\n";
  return 2;
}
