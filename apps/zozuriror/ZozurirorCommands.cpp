#include "apps/zozuriror/ZozurirorCommands.h"

#include <ostream>
#include <sstream>

#include "apps/zozuriror/ChangeCommand.h"
#include "apps/zozuriror/DirectoriesCommand.h"
#include "apps/zozuriror/ListCommand.h"
#include "apps/zozuriror/ListenCommand.h"
#include "apps/zozuriror/PublishCommand.h"
#include "apps/zozuriror/RemoveCommand.h"
#include "apps/zozuriror/WaitCommand.h"

const std::vector<ZozurirorCommand>& GetZozurirorCommands() {
  static const std::vector<ZozurirorCommand> commands = {
      {"wait", "[seconds]", "run until ended (or for the given seconds), doing nothing", &RunWaitCommand},
      {"publish", "<name> [options]", "publish a Zozuriror: its package and its registry entry (publish --help)",
       &RunPublishCommand},
      {"list", "", "print the registry's entries with their items", &RunListCommand},
      {"change", "<name> ITEM=VALUE...",
       "change items of an entry (--remove ITEM drops one; --wait saves after a line of input)",
       &RunChangeCommand},
      {"remove", "<name>", "remove a Zozuriror's entry and its package", &RunRemoveCommand},
      {"listen", "[options]",
       "take jobs out of the mailboxes (the default): --journal FILE --output DIR --mailboxes N --drain-delay MS "
       "--poll MS --mailbox-size BYTES --no-drain --exit-without-unregister",
       &RunListenCommand},
      {"directories", "", "print the IPC directories: records, pending flags, running processes",
       &RunDirectoriesCommand},
  };
  return commands;
}

std::string GetZozurirorUsage() {
  std::ostringstream usage;
  usage << "DeduvuzAvavarozoRiz.exe: plays the Zozuriror application for the export plug-in on this machine.\n"
           "\n"
           "Usage: DeduvuzAvavarozoRiz.exe <command> [arguments]\n"
           "       DeduvuzAvavarozoRiz.exe --help\n"
           "\n"
           "Commands:\n";
  for (const ZozurirorCommand& command : GetZozurirorCommands()) {
    std::string synopsis = std::string(command.fName) + (*command.fArguments ? " " : "") + command.fArguments;
    usage << "  " << synopsis << std::string(synopsis.size() < 28 ? 28 - synopsis.size() : 1, ' ')
          << command.fSummary << "\n";
  }
  return usage.str();
}

int RunZozurirorCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors) {
  if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help")) {
    out << GetZozurirorUsage();
    return 0;
  }
  if (arguments.empty()) return RunListenCommand(arguments, out, errors);
  for (const ZozurirorCommand& command : GetZozurirorCommands()) {
    if (arguments[0] == command.fName) {
      return command.fRun(std::vector<std::string>(arguments.begin() + 1, arguments.end()), out, errors);
    }
  }
  errors << "DeduvuzAvavarozoRiz.exe: unknown command \"" << arguments[0]
         << "\"\nTry DeduvuzAvavarozoRiz.exe --help.\n";
  return 2;
}
