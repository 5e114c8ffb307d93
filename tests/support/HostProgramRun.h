// The host-standin program run as a person runs it, headless (without a display, whatever the test's own
// environment has), in the test's environment: its home, configuration and temporary folders.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

struct ProgramRun {
  int fExitStatus = -1;
  std::string fOutput;  // standard output and standard error
};

inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline ProgramRun RunHostStandIn(const std::vector<std::string>& arguments) {
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + ShellQuote(ZZ_HOST_STANDIN);
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  command += " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t count = 0;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.fOutput.append(buffer, count);
  const int status = pclose(pipe);
  run.fExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
