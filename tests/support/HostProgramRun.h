// The host-standin program run as a person runs it, headless (without a display, whatever the test's own
// environment has), in the test's environment: its home, configuration and temporary folders.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironmentVariable.h"

struct ProgramRun {
  int fExitStatus = -1;
  std::string fOutput;  // standard output and standard error
};

inline ProgramRun RunHostStandIn(const std::vector<std::string>& arguments) {
  std::optional<ChildProcess> host;
  {
    const ScopedEnvironmentVariable noX11("DISPLAY", std::nullopt);
    const ScopedEnvironmentVariable noWayland("WAYLAND_DISPLAY", std::nullopt);
    host.emplace(ZZ_HOST_STANDIN, arguments, true);
  }
  ProgramRun run;
  run.fOutput = host->ReadAll();
  run.fExitStatus = host->Wait();
  return run;
}
