// Tests of Windows behaviour run on Linux against the platform layer and on the Windows build under Wine.
// Where Wine answers otherwise than Windows documents (its system message texts are its own, it lets a
// rename replace a read-only file) or than our layer does where only a real Windows can tell which is right,
// such a test cannot pass under Wine: it skips there with ZZ_SKIP_UNDER_WINE, naming the difference, and
// platform/README.md lists the cases.
#pragma once

#include <gtest/gtest.h>

#include "platform/WinAPI.h"

// Whether the program runs under Wine (whose ntdll has an entry point of its own for its version).
inline bool RunsUnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

#define ZZ_SKIP_UNDER_WINE(difference) \
  if (RunsUnderWine()) GTEST_SKIP() << "not run under Wine: " << (difference)

// The system's text for ERROR_PATH_NOT_FOUND (3), which Wine words its own way.
inline const char* PathNotFoundText() {
  return RunsUnderWine() ? "Path not found." : "The system cannot find the path specified.";
}
