#include "core/signals/GStopwatch.h"

#include <cstdint>
#include <utility>

#include "platform/WinBase.h"

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

// The performance counter in nanoseconds, split so that the conversion cannot overflow.
int64_t CounterNanoseconds() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER count;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&count);
  const int64_t perSecond = frequency.QuadPart;
  if (perSecond <= 0) return 0;
  return count.QuadPart / perSecond * kNanosecondsPerSecond +
         count.QuadPart % perSecond * kNanosecondsPerSecond / perSecond;
}

}  // namespace

double GetPerformanceClockSeconds() {
  static const int64_t first = CounterNanoseconds();
  return static_cast<double>(CounterNanoseconds() - first) / 1e9;
}

GStopwatch::GStopwatch(Clock clock) : fClock(std::move(clock)) {}

void GStopwatch::Restart() {
  fRunning = true;
  fAccumulated = 0.0;
  fStart = fClock();
}

void GStopwatch::Start() {
  if (fRunning) return;
  fRunning = true;
  fStart = fClock();
}

void GStopwatch::Stop() {
  if (!fRunning) return;
  fAccumulated += fClock() - fStart;
  fRunning = false;
}

double GStopwatch::GetElapsed() const { return fRunning ? fAccumulated + fClock() - fStart : fAccumulated; }
