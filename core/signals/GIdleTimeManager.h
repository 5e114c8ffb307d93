// GIdleTimeManager: runs idle tasks in time slices on the idle tick (signal 101). A slice starts at most
// every 0.25 s and runs task steps, one task after the other round-robin, until 0.05 s have passed or no
// task is left, so idle work never holds the thread for long. The manager listens to the tick only while it
// has tasks. One manager exists from framework start-up to shut-down.
#pragma once

#include <cstdint>

#include "core/memory/GArray.h"
#include "core/signals/GSignal.h"
#include "core/signals/GStopwatch.h"

// GIdleTask: work done in small steps at idle time.
class GIdleTask {
 public:
  virtual ~GIdleTask() = default;
  // Runs one step; answers true to be run again, false to leave the manager (the task is not deleted).
  virtual bool Run() = 0;
};

class GIdleTimeManager : public GReceiver<GEmptyMessage> {
 public:
  static constexpr double kSliceInterval = 0.25;  // seconds from the start of one slice to the next
  static constexpr double kSliceLength = 0.05;    // seconds a slice may run

  explicit GIdleTimeManager(GStopwatch::Clock clock = &GetPerformanceClockSeconds);

  // Tasks are not owned; a task must be removed before it is destroyed.
  void AddTask(GIdleTask* task);
  void RemoveTask(GIdleTask* task);
  int32_t GetTaskCount() const { return fTasks.GetCount(); }

  // Runs a slice on the idle tick when one is due; other ids are ignored.
  void Receive(uint32_t id, const GEmptyMessage& message) override;

 private:
  bool RunTaskStep();
  void UpdateSubscription();

  GStopwatch fStopwatch;    // time since the last slice started
  int32_t fRoundRobin = 0;  // index of the task that ran last
  GArray<GIdleTask*> fTasks;
};

// The process's manager, or null outside framework start-up and shut-down.
GIdleTimeManager* GetIdleTimeManager();

void GStartIdleTimeManager();
void GStopIdleTimeManager();
