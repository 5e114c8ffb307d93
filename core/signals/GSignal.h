// Global signals: process-wide channels, each named by a uint32 signal id and carrying one message type.
// An object derived from GReceiver<T> subscribes itself to ids; an emitter asks the registry for the signal
// of an id (GetSignal<T>) and emits a message on it. Emitter and receivers never know each other.
//
// Delivery runs on the emitting thread with the signal's recursive lock held, walking the receivers with a
// live array iterator: a receiver may subscribe, unsubscribe (itself included), emit again on the same
// signal or be destroyed while the walk runs. A receiver removed during the walk is not called; one added
// during the walk is reached in the same walk. Lock order: signal, then receiver, then registry. A handler
// that subscribes or unsubscribes runs under the emitting signal's lock and then takes a receiver's lock, so
// every change of a subscription takes the signal's lock first too, and under a receiver's lock only its id
// lists change and the registry is looked up. The registry lock is never held while a receiver runs.
//
// Delayed receivers get a copy of each message later: the emission queues it in the registry's pending
// queue, and DeliverDelayedMessages hands the queued messages to them.
#pragma once

#include <cassert>
#include <cstdint>

#include "core/memory/GArray.h"
#include "core/memory/GCriticalSection.h"
#include "core/memory/GFastAllocator.h"
#include "core/memory/GNonCopyable.h"

// The signal ids in use, with the message type each carries. One id carries one message type throughout.
constexpr uint32_t kIdleSignal = 100;         // GEmptyMessage: idle time
constexpr uint32_t kIdleTickSignal = 101;     // GEmptyMessage: idle tick
constexpr uint32_t kLowMemorySignal = 102;    // GLowMemoryMessage: the system heap refused an allocation
constexpr uint32_t kUnitChangedSignal = 105;  // GEmptyMessage: the current measurement unit changed
constexpr uint32_t kSaveAsSignal = 106;       // GCPTSaveAsProperties: export with these properties
constexpr uint32_t kCancelSignal = 107;       // GCPTSaveAsProperties: cancel the running export

// A message without content.
struct GEmptyMessage {};

// The low-memory warning of the pooled allocator. A receiver that has given memory back reports it, so that
// the allocator retries the allocation that failed instead of throwing.
class GLowMemoryMessage {
 public:
  explicit GLowMemoryMessage(bool* released) : fReleased(released) {}
  void ReportReleased() const { *fReleased = true; }

 private:
  bool* fReleased;  // the allocator's low-memory flag
};

template <typename T>
class GSignal;
template <typename T>
class GReceiver;
template <typename T>
class GDelayedMessage;
template <typename T>
GSignal<T>& GetSignal(uint32_t id);

// GSignalBase: what the registry knows of a signal: its id and the lock over its receiver lists.
class GSignalBase : public GFastAllocatable, private GNonCopyable {
 public:
  explicit GSignalBase(uint32_t id) : fID(id) {}
  virtual ~GSignalBase() = default;

  uint32_t GetID() const { return fID; }

 protected:
  GCriticalSection fLock;  // guards the receiver lists and is held during delivery

 private:
  const uint32_t fID;
};

// GDelayedMessageBase: a message waiting in the pending queue for the delayed receivers of its signal.
class GDelayedMessageBase : public GFastAllocatable, private GNonCopyable {
 public:
  virtual ~GDelayedMessageBase() = default;
  virtual void Deliver() = 0;
};

// The registered signal of id, or null.
GSignalBase* FindSignal(uint32_t id);
// The registered signal of id; when there is none, registers and answers the one create makes. Lookup and
// registration happen under the registry lock, so one id never gets two signals. The registry owns its
// signals until framework shut-down.
GSignalBase* FindOrRegisterSignal(uint32_t id, GSignalBase* (*create)(uint32_t id));
// Appends message, which the queue then owns, to the pending queue. Outside framework start-up and
// shut-down there is no queue and the message is deleted undelivered.
void PostDelayedMessage(GDelayedMessageBase* message);
// Delivers and deletes the messages pending when it is called, oldest first; messages that their delivery
// posts wait for the next call. An exception from a receiver deletes that message and leaves the later ones
// queued.
void DeliverDelayedMessages();

// Framework start-up: creates the pending queue and routes the allocator's low-memory warning to signal 102.
void GStartSignalQueue();
// Framework shut-down: stops the low-memory routing, deletes every pending message undelivered, then every
// registered signal, then the queue. Signals requested later are registered anew.
void GStopSignalRegistry();

// The registry does not record a signal's message type; a debug build checks that the id is used with one.
template <typename T>
GSignal<T>* GSignalOfType(GSignalBase* signal) {
  assert(signal == nullptr || dynamic_cast<GSignal<T>*>(signal) != nullptr);
  return static_cast<GSignal<T>*>(signal);
}

// GSignal<T>: one signal id with the receivers subscribed to it, in order of subscription; a receiver
// subscribed twice stands twice. Signals do not own their receivers.
template <typename T>
class GSignal : public GSignalBase {
 public:
  explicit GSignal(uint32_t id) : GSignalBase(id) {}

  // Delivers message to every receiver now, then queues a copy for the delayed receivers, if any. An
  // exception from a receiver ends the walk (the receivers behind it are not called) and reaches the caller.
  void Emit(const T& message) {
    GCriticalSectionLock lock(fLock);
    DeliverTo(fReceivers, message);
    if (!fDelayedReceivers.IsEmpty()) PostDelayedMessage(new GDelayedMessage<T>(this, message));
  }

  // Delivers a queued message to the delayed receivers, walking them as Emit walks the receivers.
  virtual void DeliverDelayed(const T& message) {
    GCriticalSectionLock lock(fLock);
    DeliverTo(fDelayedReceivers, message);
  }

 private:
  friend class GReceiver<T>;
  typedef GArray<GReceiver<T>*> ReceiverList;

  ReceiverList& ListFor(bool delayed) { return delayed ? fDelayedReceivers : fReceivers; }

  void Link(GReceiver<T>* receiver, bool delayed) {
    GCriticalSectionLock lock(fLock);
    ListFor(delayed).Append(receiver);
  }

  // Removes the first occurrence of receiver, if any.
  void Unlink(GReceiver<T>* receiver, bool delayed) {
    GCriticalSectionLock lock(fLock);
    ReceiverList& list = ListFor(delayed);
    const int32_t index = list.Find(receiver);
    if (index >= 0) list.Remove(index);
  }

  void DeliverTo(ReceiverList& receivers, const T& message) {
    typename ReceiverList::Iterator walk(receivers);
    while (GReceiver<T>** receiver = walk.Next()) (*receiver)->Receive(GetID(), message);
  }

  ReceiverList fReceivers;
  ReceiverList fDelayedReceivers;
};

// GReceiver<T>: base of every object that listens to signals carrying T. It keeps one entry per Subscribe,
// in order, duplicates allowed, and unsubscribes from all of them when destroyed. A class that listens to
// several ids implements one Receive and switches on the id.
//
// A receiver that other threads may deliver to unsubscribes in its own destructor: by the time this base
// destructor runs, the derived part that Receive needs is already gone.
template <typename T>
class GReceiver : private GNonCopyable {
 public:
  virtual ~GReceiver() {
    LeaveAll(fIDs, false);
    LeaveAll(fDelayedIDs, true);
  }

  // Called on the emitting thread with the signal's lock held; id tells which signal delivered.
  virtual void Receive(uint32_t id, const T& message) = 0;

  // Joins the receivers of id. No duplicate check: subscribing twice delivers twice.
  virtual void Subscribe(uint32_t id) { Join(fIDs, id, false); }
  // Undoes one Subscribe of id; nothing happens when there is none.
  virtual void Unsubscribe(uint32_t id) { Leave(fIDs, id, false); }

  bool IsSubscribed(uint32_t id) const {
    GCriticalSectionLock lock(fLock);
    return fIDs.Find(id) >= 0;
  }

  // The same for the delayed receivers of id, which get each message later through the pending queue.
  void SubscribeDelayed(uint32_t id) { Join(fDelayedIDs, id, true); }
  void UnsubscribeDelayed(uint32_t id) { Leave(fDelayedIDs, id, true); }

 protected:
  GReceiver() = default;

 private:
  // The id list and the signal's list change together under the signal's lock.
  void Join(GArray<uint32_t>& ids, uint32_t id, bool delayed) {
    GSignal<T>& signal = GetSignal<T>(id);
    GCriticalSectionLock signalLock(signal.fLock);
    AddID(ids, id);
    signal.Link(this, delayed);
  }

  void Leave(GArray<uint32_t>& ids, uint32_t id, bool delayed) {
    GSignal<T>* signal = FindSignalOrForget(ids, id);
    if (signal == nullptr) return;
    GCriticalSectionLock signalLock(signal->fLock);
    RemoveID(ids, id);
    signal->Unlink(this, delayed);
  }

  // The registered signal of id. A signal that was never registered (or is gone after shut-down) has no
  // receivers to remove, and an id left from before shut-down is dropped here. The look-up runs under the
  // receiver's lock, so that it cannot undo a Subscribe on another thread, which registers the signal before
  // it adds the id.
  GSignal<T>* FindSignalOrForget(GArray<uint32_t>& ids, uint32_t id) {
    GCriticalSectionLock lock(fLock);
    GSignal<T>* signal = GSignalOfType<T>(FindSignal(id));
    if (signal == nullptr) RemoveID(ids, id);
    return signal;
  }

  // One id at a time, each with its signal's lock taken before the receiver's.
  void LeaveAll(GArray<uint32_t>& ids, bool delayed) {
    for (uint32_t id; FirstID(ids, id);) Leave(ids, id, delayed);
  }

  void AddID(GArray<uint32_t>& ids, uint32_t id) {
    GCriticalSectionLock lock(fLock);
    ids.Append(id);
  }

  void RemoveID(GArray<uint32_t>& ids, uint32_t id) {
    GCriticalSectionLock lock(fLock);
    const int32_t index = ids.Find(id);
    if (index >= 0) ids.Remove(index);
  }

  bool FirstID(const GArray<uint32_t>& ids, uint32_t& id) const {
    GCriticalSectionLock lock(fLock);
    if (ids.IsEmpty()) return false;
    id = ids[0];
    return true;
  }

  mutable GCriticalSection fLock;  // guards the id lists
  GArray<uint32_t> fIDs;
  GArray<uint32_t> fDelayedIDs;
};

// GDelayedMessage<T>: a copy of an emitted message and the signal it came from.
template <typename T>
class GDelayedMessage : public GDelayedMessageBase {
 public:
  GDelayedMessage(GSignal<T>* signal, const T& message) : fMessage(message), fSignal(signal) {}
  void Deliver() override { fSignal->DeliverDelayed(fMessage); }

 private:
  T fMessage;
  GSignal<T>* fSignal;
};

// The registered signal of id, created and registered on first request.
template <typename T>
GSignal<T>& GetSignal(uint32_t id) {
  GSignalBase* signal =
      FindOrRegisterSignal(id, [](uint32_t newID) -> GSignalBase* { return new GSignal<T>(newID); });
  return *GSignalOfType<T>(signal);
}
