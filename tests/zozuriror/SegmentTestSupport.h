// SegmentTest: a fixture for the tests of the Zozuriror link's named mutexes and shared memory. Each test runs
// in a started framework with a fresh folder of its own as HOME, TMPDIR and root of the named kernel objects
// (TempHome), so its names meet no other test's (on Windows, where the names are the system's, the suite's
// tests run one at a time). Second processes are segment_probe (SegmentProbe.cpp), as the test's user or
// another one (on Linux), driven line by line.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/FrameworkFixture.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/TempHome.h"
#include "tests/support/WineDifferences.h"

#if ZZ_POSIX_MAPPING
#include <unistd.h>
#endif

// A running segment_probe, asked with Ask; one that hangs is killed and answers kTimedOut.
class SegmentProbe : public ChildProcess {
 public:
  SegmentProbe() : ChildProcess(ZZ_SEGMENT_PROBE, {}) {}
#if ZZ_POSIX_MAPPING
  explicit SegmentProbe(uid_t user) : ChildProcess(ZZ_SEGMENT_PROBE, {"--as-user", std::to_string(user)}) {}
#endif
};

class SegmentTest : public FrameworkTest {
 protected:
#if ZZ_POSIX_MAPPING
  // Only root may become another user; the tests of other users skip elsewhere.
  static bool MayBecomeAnotherUser() { return geteuid() == 0; }
  // Lets other users reach the objects of the test's folder.
  void OpenToOtherUsers() const { std::filesystem::permissions(fHome.Root(), std::filesystem::perms(0755)); }
#endif

  // The test's folder, whose "tmp" is the temporary folder.
  const TempHome& Home() const { return fHome; }

  // The text of the GException an operation throws, as "<code> <text>"; empty when it throws none.
  template <typename Operation>
  static std::string ErrorOf(Operation operation) {
    try {
      operation();
    } catch (const GException& e) {
      return std::to_string(e.GetErrorCode()) + " " + Utf8Of(GetExceptionText(e));
    }
    return "";
  }

 private:
  TempHome fHome;
};
