// ListeningStandIn: an instance of the Zozuriror application stand-in taking jobs ("listen") in the test's
// object root, with a journal and an output folder of its own; and EventuallyHolds, for the conditions that
// such an instance brings about a moment after the test asked for them. The including target defines
// ZZ_STANDIN, the stand-in's path (empty where it is not built: the tests skip, tests/support/StandInProcess.h).
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/StandInProcess.h"

// A stand-in taking jobs ("listen"), with its own journal and output folder; it says "ready <pid>" once its
// mailboxes are registered. With a runner (a program and its arguments, such as one that changes the user),
// the stand-in is started through it; the folder must then exist and be writable for the stand-in.
class ListeningStandIn : public ChildProcess {
 public:
  ListeningStandIn(const std::string& folder, std::vector<std::string> options, std::vector<std::string> runner = {})
      : ChildProcess(runner.empty() ? ZZ_STANDIN : runner[0], Arguments(folder, options, runner)), fFolder(folder) {
    fReady = ReadLine(kWatchdogLimit).rfind("ready ", 0) == 0;
  }
  bool IsReady() const { return fReady; }
  // The journal's lines so far.
  std::vector<std::string> Journal() const {
    std::vector<std::string> lines;
    std::ifstream journal(fFolder + "/journal");
    for (std::string line; std::getline(journal, line);) lines.push_back(line);
    return lines;
  }

 private:
  static std::vector<std::string> Arguments(const std::string& folder, std::vector<std::string> options,
                                            std::vector<std::string> runner) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> arguments{"listen", "--journal", folder + "/journal", "--output", folder + "/out",
                                       "--poll", "10"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    if (runner.empty()) return arguments;
    arguments.insert(arguments.begin(), ZZ_STANDIN);
    arguments.insert(arguments.begin(), runner.begin() + 1, runner.end());
    return arguments;
  }

  std::string fFolder;
  bool fReady = false;
};

// Waits until the condition holds, as long as only a hung process would take; answers whether it holds.
template <typename Condition>
bool EventuallyHolds(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + ChildProcess::kWatchdogLimit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}
