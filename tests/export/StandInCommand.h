// RunStandIn: one command of the Zozuriror application stand-in (ZZ_ZOZURIROR_STANDIN, which the including
// target defines) run to its end as a second process, as the tests publish, list and change Zozurirors.
#pragma once

#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

// Answers its exit status, its output in output.
inline int RunStandIn(const std::vector<std::string>& arguments, std::string* output = nullptr,
                      const char* program = ZZ_ZOZURIROR_STANDIN) {
  ChildProcess standIn(program, arguments);
  std::string all;
  for (std::string line = standIn.ReadLine(); !line.empty(); line = standIn.ReadLine()) all += line + "\n";
  if (output != nullptr) *output = all;
  return standIn.Wait();
}

// As RunStandIn, with what the stand-in writes to its error stream in output too (a shell joins the streams).
inline int RunStandInWithErrors(const std::vector<std::string>& arguments, std::string* output) {
  std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" 2>&1", ZZ_ZOZURIROR_STANDIN};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  return RunStandIn(shell, output, "/bin/sh");
}
