// The Zozuriror application stand-in ("DeduvuzAvavarozoRiz.exe") as the tests run it: a command run to its
// end (RunStandIn: publish, list, change, directories), and an instance taking jobs (ListeningStandIn) in the
// test's object root, with a journal and an output folder of its own; and EventuallyHolds, for the conditions
// that such an instance brings about a moment after the test asked for them. The including target defines
// ZZ_ZOZURIROR_STANDIN, the stand-in's path (tests/support/StandInProcess.h). Paths given to the stand-in
// are the system's own: POSIX paths on Linux, Windows paths (with "/" or "\\") on Windows.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/StandInProcess.h"

// Runs a command of the stand-in to its end (its error stream joined to its output withErrors); answers its
// exit status, its output in output.
inline int RunStandIn(const std::vector<std::string>& arguments, std::string* output = nullptr,
                      bool withErrors = false) {
  ChildProcess standIn(ZZ_ZOZURIROR_STANDIN, arguments, withErrors);
  std::string all;
  for (std::string line = standIn.ReadLine(); !line.empty(); line = standIn.ReadLine()) all += line + "\n";
  if (output != nullptr) *output = all;
  return standIn.Wait();
}

// As RunStandIn, with what the stand-in writes to its error stream in output too.
inline int RunStandInWithErrors(const std::vector<std::string>& arguments, std::string* output) {
  return RunStandIn(arguments, output, true);
}

// Publishes a Zozuriror ("publish" with the arguments), expecting it to succeed.
inline void PublishZozuriror(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "publish");
  std::string output;
  EXPECT_EQ(RunStandIn(arguments, &output), 0) << output;
}

// A stand-in taking jobs ("listen"), with its own journal and output folder; it says "ready <pid>" once its
// mailboxes are registered. With a runner (a program and its arguments, such as one that changes the user),
// the stand-in is started through it; the folder must then exist and be writable for the stand-in.
class ListeningStandIn : public ChildProcess {
 public:
  ListeningStandIn(const std::string& folder, std::vector<std::string> options = {},
                   std::vector<std::string> runner = {})
      : ChildProcess(runner.empty() ? ZZ_ZOZURIROR_STANDIN : runner[0], Arguments(folder, options, runner)),
        fFolder(folder) {
    fReady = ReadLine(kWatchdogLimit).rfind("ready ", 0) == 0;
  }
  bool IsReady() const { return fReady; }
  // The line of the next job it takes; kTimedOut when none comes within the watchdog limit.
  std::string NextJob() { return ReadLine(kWatchdogLimit); }
  // The journal's lines so far (without the "\r" that ends them on Windows).
  std::vector<std::string> Journal() const {
    std::vector<std::string> lines;
    std::ifstream journal(fFolder + "/journal", std::ios::binary);
    for (std::string line; std::getline(journal, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

 private:
  static std::vector<std::string> Arguments(const std::string& folder, std::vector<std::string> options,
                                            std::vector<std::string> runner) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> arguments{
        "listen", "--journal", folder + "/journal", "--output", folder + "/out", "--poll", "10"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    if (runner.empty()) return arguments;
    arguments.insert(arguments.begin(), ZZ_ZOZURIROR_STANDIN);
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
