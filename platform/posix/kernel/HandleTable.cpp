#include "platform/posix/kernel/HandleTable.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/WinBase.h"
#include "platform/WinError.h"

namespace zzplatform {
namespace {

constexpr uintptr_t kHandleStep = 4;

struct HandleEntry {
  std::shared_ptr<HandleObject> object;
  bool pinned = false;  // whether some thread has pinned the handle: removing it then waits for every unpin
};

// What a thread pinned: its last handle resolved, and the object it holds now (null: none). Zero-initialised
// without a constructor or destructor, so that reaching it costs no guard.
struct ThreadPin {
  uintptr_t value;
  const std::type_info* type;
  HandleObject* object;
  uint64_t removals;  // gPinnedRemovals when the handle was resolved
  std::atomic<HandleObject*> held;
  bool registered;
  // Once the thread's registration has gone with its other thread-local objects, a pin is the table's lock,
  // held until the unpin: the removers no longer see the thread's pins.
  bool retired;
  bool holdsTableLock;
};

thread_local ThreadPin tPin;

// Counts the removals of handles that were ever pinned; a thread's remembered handle is good while the count
// has not moved.
std::atomic<uint64_t> gPinnedRemovals{0};

// The table lives until the process ends, so handles closed by static destructors still find it.
struct HandleTable {
  std::mutex lock;
  uintptr_t lastValue = 0;
  std::unordered_map<uintptr_t, HandleEntry> objects;
  std::vector<ThreadPin*> pins;  // of the threads that have pinned a handle and not ended
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

uintptr_t ValueOf(HANDLE handle) { return reinterpret_cast<uintptr_t>(handle); }

// Takes the thread's pin out of the table when the thread ends.
struct PinRegistration {
  ~PinRegistration() {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.pins.erase(std::remove(table.pins.begin(), table.pins.end(), &tPin), table.pins.end());
    tPin.value = 0;
    tPin.retired = true;
  }
};

// Called with the table's lock held.
void RegisterPin(HandleTable& table) {
  if (tPin.registered) return;
  static thread_local PinRegistration registration;
  (void)registration;
  table.pins.push_back(&tPin);
  tPin.registered = true;
}

// Returns once no thread holds the object pinned. The process-wide barrier pairs with the compiler barrier
// of PinHandle: a thread either has its pin seen here, or sees the removal counted and does not use the
// object.
void WaitForUnpin(const HandleObject* object) {
  FlushProcessWriteBuffers();
  HandleTable& table = Table();
  for (;;) {
    bool held = false;
    {
      std::lock_guard<std::mutex> guard(table.lock);
      for (const ThreadPin* pin : table.pins) held = held || pin->held.load(std::memory_order_acquire) == object;
    }
    if (!held) return;
    sched_yield();
  }
}

}  // namespace

HANDLE AddHandle(std::shared_ptr<HandleObject> object) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  table.lastValue += kHandleStep;
  table.objects.emplace(table.lastValue, HandleEntry{std::move(object)});
  return reinterpret_cast<HANDLE>(table.lastValue);
}

std::shared_ptr<HandleObject> LookUpHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const auto found = table.objects.find(ValueOf(handle));
  return found == table.objects.end() ? nullptr : found->second.object;
}

HandleObject* PinHandle(HANDLE handle, const std::type_info& type) {
  ThreadPin& pin = tPin;
  const uintptr_t value = ValueOf(handle);
  if (pin.value == value && pin.type == &type) {
    pin.held.store(pin.object, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (gPinnedRemovals.load(std::memory_order_relaxed) == pin.removals) return pin.object;
    pin.held.store(nullptr, std::memory_order_relaxed);
  }
  HandleTable& table = Table();
  std::unique_lock<std::mutex> guard(table.lock);
  const auto found = table.objects.find(value);
  if (found == table.objects.end() || typeid(*found->second.object) != type) {
    SetInvalidHandleError();
    return nullptr;
  }
  if (pin.retired) {
    guard.release();  // UnpinHandle unlocks it
    pin.holdsTableLock = true;
    return found->second.object.get();
  }
  RegisterPin(table);
  found->second.pinned = true;
  pin.value = value;
  pin.type = &type;
  pin.object = found->second.object.get();
  pin.removals = gPinnedRemovals.load(std::memory_order_relaxed);
  pin.held.store(pin.object, std::memory_order_relaxed);
  return pin.object;
}

void UnpinHandle() {
  if (tPin.holdsTableLock) {
    tPin.holdsTableLock = false;
    Table().lock.unlock();
    return;
  }
  tPin.held.store(nullptr, std::memory_order_release);
}

std::shared_ptr<HandleObject> RemoveHandle(HANDLE handle, bool (*accepts)(const HandleObject&)) {
  std::shared_ptr<HandleObject> object;
  bool pinned = false;
  HandleTable& table = Table();
  {
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.objects.find(ValueOf(handle));
    if (found == table.objects.end() || !accepts(*found->second.object)) return nullptr;
    object = std::move(found->second.object);
    pinned = found->second.pinned;
    table.objects.erase(found);
    if (pinned) gPinnedRemovals.fetch_add(1, std::memory_order_relaxed);
  }
  if (pinned) WaitForUnpin(object.get());
  // The caller's reference may be the last: the object is then destroyed outside the table's lock.
  return object;
}

void SetInvalidHandleError() { SetLastError(ERROR_INVALID_HANDLE); }

}  // namespace zzplatform
