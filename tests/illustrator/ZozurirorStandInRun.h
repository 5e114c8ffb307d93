// The Zozuriror application stand-in ("DeduvuzAvavarozoRiz.exe") as the tests of the export run it: a
// command run to its end (publish, change, directories), and an instance that listens for jobs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"

// Runs a command of the stand-in to its end, expecting it to succeed; its output.
inline std::string RunZozurirorStandIn(std::vector<std::string> arguments) {
  ChildProcess standIn(ZZ_ZOZURIROR_STANDIN, std::move(arguments));
  std::string output;
  for (std::string line = standIn.ReadLine(); !line.empty(); line = standIn.ReadLine()) output += line + "\n";
  EXPECT_EQ(standIn.Wait(), 0) << output;
  return output;
}

inline void PublishZozuriror(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "publish");
  RunZozurirorStandIn(std::move(arguments));
}

// A running instance of the application that takes the plug-in's jobs ("listen"), writing one line per job
// to its output and to the journal and copying the jobs' PDFs into the folder; killed when the object goes.
// Further listen options may follow ("--no-drain" leaves the jobs in its mailbox).
class ListeningZozuriror : public ChildProcess {
 public:
  ListeningZozuriror(const std::string& journal, const std::string& received,
                     std::vector<std::string> options = {})
      : ChildProcess(ZZ_ZOZURIROR_STANDIN, ListenArguments(journal, received, std::move(options))) {
    fReady = ReadLine(kWatchdogLimit).rfind("ready ", 0) == 0;
  }

  // Whether its mailbox is registered, so that the plug-in finds it.
  bool IsReady() const { return fReady; }
  // The line of the next job it takes; kTimedOut when none comes within the watchdog limit.
  std::string NextJob() { return ReadLine(kWatchdogLimit); }

 private:
  static std::vector<std::string> ListenArguments(const std::string& journal, const std::string& received,
                                                  std::vector<std::string> options) {
    options.insert(options.begin(), {"listen", "--journal", journal, "--output", received});
    return options;
  }

  bool fReady = false;
};
