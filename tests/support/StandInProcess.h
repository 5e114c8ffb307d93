// A running instance of the Zozuriror application stand-in ("DeduvuzAvavarozoRiz.exe wait"), started by the
// test, either directly or through a helper program of the suite that becomes another user first and then
// runs the stand-in in its place (tests/support/ProcessRestrictions.h). An instance that the test does not
// end ends by itself after a minute. The including target defines ZZ_ZOZURIROR_STANDIN, the stand-in's path
// (on Windows a Windows program's, on the drive Z: under Wine).
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/PosixMapping.h"

class StandInProcess : public ChildProcess {
 public:
  explicit StandInProcess(const std::string& standIn) : ChildProcess(standIn, {"wait", kLifetime}) { Start(); }
#if ZZ_POSIX_MAPPING
  StandInProcess(const std::string& helper, uid_t user, const std::string& standIn)
      : ChildProcess(helper, {"--as-user", std::to_string(user), "exec", standIn, "wait", kLifetime}) {
    Start();
  }
#endif

  // Whether it runs and has said so.
  bool IsReady() const { return fReady; }
  // Its process id, also after it has ended.
  pid_t ProcessId() const { return fProcessId; }

 private:
  static constexpr const char* kLifetime = "60";

  void Start() {
    fProcessId = Id();
    fReady = IsRunning() && ReadLine() == "ready";
  }

  pid_t fProcessId = -1;
  bool fReady = false;
};
