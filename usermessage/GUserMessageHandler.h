// GUserMessageHandler: the queue of user messages that must not be shown at the moment they arise (inside a
// host call that cannot take a dialog, for instance) and wait for idle time. A task is queued with AddTask;
// on the next idle signal (100) the handler runs every queued task, oldest first, and deletes it. The
// handler listens to the idle signal only while it has tasks.
//
// One handler exists from framework start-up to shut-down: its start and stop are the framework services of
// GUserMessageServices.h.
#pragma once

#include <cstdint>
#include <memory>

#include "core/memory/GArray.h"
#include "core/memory/GCriticalSection.h"
#include "core/signals/GSignal.h"

// A deferred message: shows what it has to show when run.
class GUserMessageTask {
 public:
  virtual ~GUserMessageTask() = default;
  virtual void Run() = 0;
};

class GUserMessageHandler : public GReceiver<GEmptyMessage> {
 public:
  GUserMessageHandler() = default;
  // Deletes the tasks still queued, unrun.
  ~GUserMessageHandler() override;

  // Queues the task, which the handler then owns, and makes sure the handler receives the next idle signal.
  // Any thread may queue.
  void AddTask(GUserMessageTask* task);
  int32_t GetTaskCount() const;

  // On the idle signal: runs and deletes the queued tasks, the lock released while a task runs (so a task
  // may queue another, which runs in the same turn); then stops listening. An exception from a task reaches
  // the emitter and leaves the later tasks queued.
  void Receive(uint32_t id, const GEmptyMessage& message) override;

 private:
  // The oldest task, taken out of the queue; null when the queue is empty, and then the handler stops
  // listening.
  std::unique_ptr<GUserMessageTask> TakeFirstTask();

  mutable GCriticalSection fLock;  // guards the queue and the subscription flag
  GArray<GUserMessageTask*> fTasks;
  bool fSubscribed = false;
};

// The framework's handler, or null outside framework start-up and shut-down.
GUserMessageHandler* GetUserMessageHandler();

void GStartUserMessageHandler();
void GStopUserMessageHandler();
