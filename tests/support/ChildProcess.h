// A second process for the tests of what is shared between processes (share modes, lock files, prefs files):
// a helper program started with its standard input and output connected to the test, so that the test can
// follow what it does line by line and tell it when to go on. The process is killed, if still running, when
// the object goes. Starting, waiting and killing are the platform's (ChildProcessConnection); the lines are
// the same on both. The helper's error stream is the test's, or joined to its output (withErrors).
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include "tests/support/WindowsChildProcess.h"
#else
#include "tests/support/PosixChildProcess.h"
#endif

class ChildProcess : public ChildProcessConnection {
 public:
  ChildProcess(const std::string& program, std::vector<std::string> arguments, bool withErrors = false)
      : ChildProcessConnection(program, std::move(arguments), withErrors) {}

  // The next line of the helper's output (without a "\r" that ends it, as on Windows); empty once the helper
  // has ended.
  std::string ReadLine() {
    std::string line;
    char c;
    while (ReadByte(c) && c != '\n') line += c;
    return WithoutReturn(line);
  }
  // The same, waiting at most limit for the whole line: the watchdog of a helper that hangs when what it
  // tests is broken. A helper that does not answer in time is killed, and the answer is kTimedOut.
  static constexpr const char* kTimedOut = "(no answer in time)";
  // A limit that only a hanging helper reaches.
  static constexpr std::chrono::seconds kWatchdogLimit{30};
  std::string ReadLine(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string line;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (!AwaitOutput(left)) {
        Kill();
        return kTimedOut;
      }
      char c;
      if (!ReadByte(c) || c == '\n') return WithoutReturn(line);
      line += c;
    }
  }
  // The rest of the output, to its end, each line ending in "\n" alone (as Windows ends them, "\r\n"); of a
  // helper that hangs, what came until it gave nothing more within the watchdog limit, the helper then killed.
  std::string ReadAll() {
    std::string all;
    for (char c;;) {
      if (!AwaitOutput(kWatchdogLimit)) {
        Kill();
        return all;
      }
      if (!ReadByte(c)) return all;
      if (c == '\n' && !all.empty() && all.back() == '\r') all.pop_back();
      all += c;
    }
  }
  // The answer to a command: the line written, then the next line read under the watchdog limit.
  std::string Ask(const std::string& command) {
    WriteLine(command);
    return ReadLine(kWatchdogLimit);
  }
  void WriteLine(const std::string& line) {
    if (!WriteAll(line + "\n")) CloseInput();
  }

 private:
  static std::string WithoutReturn(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
};
