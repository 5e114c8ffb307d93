// GStopwatch: measures elapsed seconds, collecting the time of every run between Start and Stop. It reads
// the process's performance clock unless it is given another clock (tests use a clock they move by hand).
#pragma once

#include <functional>

// Seconds since the first reading in the process, from the platform's high-resolution performance counter.
double GetPerformanceClockSeconds();

class GStopwatch {
 public:
  using Clock = std::function<double()>;  // answers seconds

  explicit GStopwatch(Clock clock = &GetPerformanceClockSeconds);

  // Runs from zero.
  void Restart();
  // Resumes, keeping the time collected so far; no effect while running.
  void Start();
  // Collects the time of the current run; no effect while stopped.
  void Stop();
  // The collected time plus, while running, the time of the current run.
  double GetElapsed() const;
  bool IsRunning() const { return fRunning; }

 private:
  Clock fClock;
  double fStart = 0.0;        // clock value at the last start
  double fAccumulated = 0.0;  // time collected before the last stop
  bool fRunning = false;
};
