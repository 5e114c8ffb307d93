#include "platform/posix/kernel/HandleTable.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/WinBase.h"
#include "platform/WinError.h"

namespace zzplatform {
namespace {

constexpr uintptr_t kHandleStep = 4;

// The table lives until the process ends, so handles closed by static destructors still find it.
struct HandleTable {
  std::mutex lock;
  uintptr_t lastValue = 0;
  std::unordered_map<uintptr_t, std::shared_ptr<HandleObject>> objects;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

uintptr_t ValueOf(HANDLE handle) { return reinterpret_cast<uintptr_t>(handle); }

}  // namespace

HANDLE AddHandle(std::shared_ptr<HandleObject> object) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  table.lastValue += kHandleStep;
  table.objects.emplace(table.lastValue, std::move(object));
  return reinterpret_cast<HANDLE>(table.lastValue);
}

std::shared_ptr<HandleObject> LookUpHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const auto found = table.objects.find(ValueOf(handle));
  return found == table.objects.end() ? nullptr : found->second;
}

std::shared_ptr<HandleObject> RemoveHandle(HANDLE handle, bool (*accepts)(const HandleObject&)) {
  std::shared_ptr<HandleObject> object;
  HandleTable& table = Table();
  {
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.objects.find(ValueOf(handle));
    if (found == table.objects.end() || !accepts(*found->second)) return nullptr;
    object = std::move(found->second);
    table.objects.erase(found);
  }
  // The caller's reference may be the last: the object is then destroyed outside the table's lock.
  return object;
}

void SetInvalidHandleError() { SetLastError(ERROR_INVALID_HANDLE); }

}  // namespace zzplatform
