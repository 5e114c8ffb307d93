// Info-ZIP's zip and unzip of this machine, the programs that the plug-in's archives must agree with
// (ZZ_INFO_ZIP and ZZ_INFO_UNZIP, defined by the suite, empty where they are not installed: on the Windows
// build, for which Debian has no Info-ZIP, and which Wine cannot give a Linux program's output to).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

inline bool HasInfoZip() { return !std::string(ZZ_INFO_ZIP).empty() && !std::string(ZZ_INFO_UNZIP).empty(); }
#define ZZ_SKIP_WITHOUT_INFO_ZIP()  \
  if (!HasInfoZip())                \
  GTEST_SKIP() << "Info-ZIP's zip and unzip are not installed (tools/install-packages; none for Windows)"

// Runs zip or unzip in the folder, its output dropped, and restores the current folder; answers the exit
// status.
inline int RunInfoZip(const char* program, const std::string& folder, const std::vector<std::string>& arguments) {
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  ChildProcess tool(program, arguments, true);
  tool.ReadAll();
  const int status = tool.Wait();
  std::filesystem::current_path(saved);
  return status;
}
