// The diagnostics: what reaches the registered listeners, in which order, and what a removed one misses.
#include "core/messages/GDiagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/FrameworkFixture.h"

namespace {

class Recorder : public GDiagnosticListener {
 public:
  Recorder(std::vector<std::string>& log, const char* name) : fLog(log), fName(name) {}
  void OnDiagnostic(int32_t level, const GString& context, const GString& text) override {
    fLog.push_back(fName + " " + std::to_string(level) + " " + Utf8Of(context) + ": " + Utf8Of(text));
  }

 private:
  std::vector<std::string>& fLog;
  std::string fName;
};

using GDiagnosticsTest = FrameworkTest;

TEST_F(GDiagnosticsTest, ReachTheRegisteredListenersInTheirOrder) {
  SendDiagnostic(kDiagnosticFailure, "Nobody", "listens");  // dropped
  std::vector<std::string> log;
  Recorder first(log, "first");
  Recorder second(log, "second");
  AddDiagnosticListener(&first);
  AddDiagnosticListener(&second);
  AddDiagnosticListener(&first);
  SendDiagnostic(kDiagnosticFailure, "Archive::Open", "Can't open");
  RemoveDiagnosticListener(&first);
  SendDiagnostic(0, "Archive::Next", "end");
  RemoveDiagnosticListener(&second);
  SendDiagnostic(0, "Archive::Next", "unheard");
  EXPECT_EQ(log, (std::vector<std::string>{"first -2 Archive::Open: Can't open", "second -2 Archive::Open: Can't open",
                                           "second 0 Archive::Next: end"}));
}

}  // namespace
