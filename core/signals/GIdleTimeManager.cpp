#include "core/signals/GIdleTimeManager.h"

#include <utility>

#include "core/memory/GCountedModule.h"

namespace {

GServiceInstance<GIdleTimeManager> gIdleTimeManager;

}  // namespace

GIdleTimeManager::GIdleTimeManager(GStopwatch::Clock clock) : fStopwatch(std::move(clock)) {}

void GIdleTimeManager::AddTask(GIdleTask* task) {
  if (task == nullptr) return;
  fTasks.Append(task);
  UpdateSubscription();
}

void GIdleTimeManager::RemoveTask(GIdleTask* task) {
  const int32_t index = fTasks.Find(task);
  if (index < 0) return;
  fTasks.Remove(index);
  UpdateSubscription();
}

void GIdleTimeManager::Receive(uint32_t id, const GEmptyMessage& /*message*/) {
  if (id != kIdleTickSignal) return;
  if (fStopwatch.GetElapsed() < kSliceInterval) return;
  fStopwatch.Restart();
  while (RunTaskStep() && fStopwatch.GetElapsed() < kSliceLength) {
  }
  UpdateSubscription();
}

// Runs the next task round-robin; answers whether tasks remain.
bool GIdleTimeManager::RunTaskStep() {
  if (fTasks.IsEmpty()) return false;
  if (++fRoundRobin >= fTasks.GetCount()) fRoundRobin = 0;
  GIdleTask* task = fTasks[fRoundRobin];
  if (!task->Run()) RemoveTask(task);
  return !fTasks.IsEmpty();
}

// The manager listens to the idle tick exactly while it has tasks; its stopwatch runs only then.
void GIdleTimeManager::UpdateSubscription() {
  const bool subscribed = IsSubscribed(kIdleTickSignal);
  if (!fTasks.IsEmpty() && !subscribed) {
    Subscribe(kIdleTickSignal);
    fStopwatch.Start();
  } else if (fTasks.IsEmpty() && subscribed) {
    fStopwatch.Stop();
    Unsubscribe(kIdleTickSignal);
  }
}

GIdleTimeManager* GetIdleTimeManager() { return gIdleTimeManager.Get(); }

void GStartIdleTimeManager() { gIdleTimeManager.Replace(new GIdleTimeManager); }

void GStopIdleTimeManager() { gIdleTimeManager.Release(); }
