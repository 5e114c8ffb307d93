#include "usermessage/GUserMessageHandler.h"

#include "core/memory/GCountedModule.h"

namespace {

GServiceInstance<GUserMessageHandler> gHandler;

}  // namespace

GUserMessageHandler::~GUserMessageHandler() {
  Unsubscribe(kIdleSignal);
  GCriticalSectionLock lock(fLock);
  for (int32_t index = 0; index < fTasks.GetCount(); ++index) delete fTasks[index];
}

void GUserMessageHandler::AddTask(GUserMessageTask* task) {
  bool subscribe = false;
  {
    GCriticalSectionLock lock(fLock);
    fTasks.Append(task);
    subscribe = !fSubscribed;
    fSubscribed = true;
  }
  // Outside the queue's lock: a subscription takes the signal's lock, which a delivery holds while it takes
  // the queue's lock. (A subscription that a race with the end of a turn leaves twice is dropped at the next
  // end of a turn, which finds the queue empty.)
  if (subscribe) Subscribe(kIdleSignal);
}

int32_t GUserMessageHandler::GetTaskCount() const {
  GCriticalSectionLock lock(fLock);
  return fTasks.GetCount();
}

void GUserMessageHandler::Receive(uint32_t id, const GEmptyMessage&) {
  if (id != kIdleSignal) return;
  while (std::unique_ptr<GUserMessageTask> task = TakeFirstTask()) task->Run();
}

std::unique_ptr<GUserMessageTask> GUserMessageHandler::TakeFirstTask() {
  GCriticalSectionLock lock(fLock);
  if (fTasks.IsEmpty()) {
    fSubscribed = false;
    Unsubscribe(kIdleSignal);
    return nullptr;
  }
  std::unique_ptr<GUserMessageTask> task(fTasks[0]);
  fTasks.Remove(0);
  return task;
}

GUserMessageHandler* GetUserMessageHandler() { return gHandler.Get(); }

void GStartUserMessageHandler() { gHandler.Replace(new GUserMessageHandler); }

void GStopUserMessageHandler() { gHandler.Release(); }
