#include "core/signals/GSignal.h"

#include <memory>

#include "core/memory/GHashTable.h"

namespace {

constexpr int32_t kWantedSignalCount = 5;

// The process-wide signal registry: the signals by id (owned) and the pending queue of delayed messages
// (owned), which exists from framework start-up to shut-down. One lock guards both.
struct SignalRegistry {
  GCriticalSection lock;
  GHashTable<uint32_t, GSignalBase*> signals{kWantedSignalCount};
  GArray<GDelayedMessageBase*>* pending = nullptr;
};

SignalRegistry& Registry() {
  static SignalRegistry* const registry = new SignalRegistry;  // lives until the module is unloaded
  return *registry;
}

// The allocator's low-memory notifier. Memory has just run out, so it allocates nothing: a signal that was
// never requested has no receivers, and an emission without delayed receivers needs no storage.
void EmitLowMemory(bool* released) {
  if (GSignal<GLowMemoryMessage>* signal = GSignalOfType<GLowMemoryMessage>(FindSignal(kLowMemorySignal))) {
    signal->Emit(GLowMemoryMessage(released));
  }
}

// Takes the oldest pending message out of the queue; null when there is none.
GDelayedMessageBase* TakeOldestPending() {
  SignalRegistry& registry = Registry();
  GCriticalSectionLock lock(registry.lock);
  if (registry.pending == nullptr || registry.pending->IsEmpty()) return nullptr;
  GDelayedMessageBase* message = (*registry.pending)[0];
  registry.pending->Remove(0);
  return message;
}

int32_t PendingCount() {
  SignalRegistry& registry = Registry();
  GCriticalSectionLock lock(registry.lock);
  return registry.pending == nullptr ? 0 : registry.pending->GetCount();
}

}  // namespace

GSignalBase* FindSignal(uint32_t id) {
  SignalRegistry& registry = Registry();
  GCriticalSectionLock lock(registry.lock);
  GSignalBase** signal = registry.signals.Lookup(id);
  return signal == nullptr ? nullptr : *signal;
}

GSignalBase* FindOrRegisterSignal(uint32_t id, GSignalBase* (*create)(uint32_t id)) {
  SignalRegistry& registry = Registry();
  GCriticalSectionLock lock(registry.lock);
  if (GSignalBase** present = registry.signals.Lookup(id)) return *present;
  std::unique_ptr<GSignalBase> signal(create(id));
  registry.signals.Set(id, signal.get());
  return signal.release();
}

void PostDelayedMessage(GDelayedMessageBase* message) {
  std::unique_ptr<GDelayedMessageBase> owned(message);
  SignalRegistry& registry = Registry();
  GCriticalSectionLock lock(registry.lock);
  if (registry.pending == nullptr) return;
  registry.pending->Append(owned.get());
  owned.release();
}

void DeliverDelayedMessages() {
  // Delivery runs without the registry lock: receivers may emit and subscribe.
  for (int32_t due = PendingCount(); due > 0; --due) {
    std::unique_ptr<GDelayedMessageBase> message(TakeOldestPending());
    if (message == nullptr) return;
    message->Deliver();
  }
}

void GStartSignalQueue() {
  SignalRegistry& registry = Registry();
  {
    GCriticalSectionLock lock(registry.lock);
    if (registry.pending == nullptr) registry.pending = new GArray<GDelayedMessageBase*>;
  }
  GFastAllocator::SetLowMemoryNotifier(&EmitLowMemory);
}

void GStopSignalRegistry() {
  GFastAllocator::SetLowMemoryNotifier(nullptr);
  SignalRegistry& registry = Registry();
  GCriticalSectionLock lock(registry.lock);
  std::unique_ptr<GArray<GDelayedMessageBase*>> pending(registry.pending);
  registry.pending = nullptr;
  if (pending != nullptr) {
    for (int32_t i = 0; i < pending->GetCount(); ++i) delete (*pending)[i];
    pending->RemoveAll();
  }
  for (auto& entry : registry.signals) delete entry.GetValue();
  registry.signals.RemoveAll();
}
