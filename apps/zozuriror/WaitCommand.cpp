#include "apps/zozuriror/WaitCommand.h"

#include <charconv>
#include <ostream>

#include "apps/zozuriror/CommandErrors.h"
#include "apps/zozuriror/StandInArguments.h"
#include "platform/WinBase.h"

namespace {

constexpr DWORD kStepMilliseconds = 100;
constexpr int kMostSeconds = 24 * 3600;

bool ParseSeconds(const std::string& text, int& seconds) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seconds);
  return error == std::errc() && stop == end && seconds >= 0 && seconds <= kMostSeconds;
}

}  // namespace

int RunWaitCommand(const StandInArguments& arguments, std::ostream& out, std::ostream& errors) {
  int seconds = -1;  // for ever
  if (!arguments.Operands().empty() && !ParseSeconds(arguments.Operands()[0], seconds)) {
    return ReportUsageError("wait", "expected a number of seconds from 0 to 86400, not " + arguments.Operands()[0],
                            errors);
  }
  out << "ready" << std::endl;
  const DWORD start = GetTickCount();
  while (seconds < 0 || GetTickCount() - start < static_cast<DWORD>(seconds) * 1000) Sleep(kStepMilliseconds);
  return 0;
}
