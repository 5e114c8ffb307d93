// A running instance of the Zozuriror application stand-in ("DeduvuzAvavarozoRiz.exe wait"), started by the
// test, either directly or through a helper program of the suite that becomes another user first and then
// runs the stand-in in its place (tests/support/ProcessRestrictions.h). An instance that the test does not
// end ends by itself after a minute.
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/support/ChildProcess.h"

class StandInProcess : public ChildProcess {
 public:
  explicit StandInProcess(const std::string& standIn) : ChildProcess(standIn, {"wait", kLifetime}) { Start(); }
  StandInProcess(const std::string& helper, uid_t user, const std::string& standIn)
      : ChildProcess(helper, {"--as-user", std::to_string(user), "exec", standIn, "wait", kLifetime}) {
    Start();
  }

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
