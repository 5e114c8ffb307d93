#include "core/framework/GFramework.h"

#include <algorithm>
#include <vector>

#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GExceptionContext.h"
#include "core/files/GFileTypes.h"
#include "core/files/GSpecialFolders.h"
#include "core/memory/GCountedModule.h"
#include "core/memory/GCriticalSection.h"
#include "core/memory/GFastAllocator.h"
#include "core/messages/GStringTables.h"
#include "core/signals/GAllocatorIdler.h"
#include "core/signals/GIdleTimeManager.h"
#include "core/signals/GProgressCenter.h"
#include "core/signals/GSignal.h"
#include "platform/WinAPI.h"

namespace {

using Start = GFrameworkStartSlot;
using Stop = GFrameworkStopSlot;

// The core library's own services.
constexpr GFrameworkService kCoreServices[] = {
    {Start::kUnicodeTables, &GBuildUnicodeTables, Stop::kUnicodeTables, &GFreeUnicodeTables},
    {Start::kSignalQueue, &GStartSignalQueue, Stop::kSignalRegistry, &GStopSignalRegistry},
    {Start::kAllocatorIdler, &GStartAllocatorIdler, Stop::kAllocatorIdler, &GStopAllocatorIdler},
    {Start::kSharedEncodings, &GCreateSharedEncodings, Stop::kSharedEncodings, &GReleaseSharedEncodings},
    {Start::kProgressCenter, &GStartProgressCenter, Stop::kProgressCenter, &GStopProgressCenter},
    {Start::kStringTables, &GStartStringTables, Stop::kStringTables, &GStopStringTables},
    {Start::kFrameworkStrings, &GRegisterFrameworkStrings, Stop::kStringTables, nullptr},
    {Start::kFileTypeTable, &GStartFileTypeTable, Stop::kFileTypeTable, &GStopFileTypeTable},
    {Start::kIdleTimeManager, &GStartIdleTimeManager, Stop::kIdleTimeManager, &GStopIdleTimeManager},
    {Start::kFileTypeTable, nullptr, Stop::kSpecialFolders, &GReleaseSpecialFolders},
    {Start::kFileTypeTable, nullptr, Stop::kExceptionContexts, &GReleaseExceptionContexts},
};

// The framework's start count, the platform services' own count, the services of every layer and the ones
// the running framework started, under one process-wide lock.
struct FrameworkState {
  GCriticalSection lock;
  GModuleCount starts;
  GModuleCount platformStarts;
  bool comInitialized = false;
  bool servicesStarted = false;  // false after a start-up whose platform step failed
  std::vector<const GFrameworkService*> tables{kCoreServices};
  std::vector<int> tableSizes{static_cast<int>(std::size(kCoreServices))};
  std::vector<GFrameworkService> running;
};

FrameworkState& State() {
  static FrameworkState* const state = new FrameworkState;  // outlives every static user
  return *state;
}

// Platform services are counted on their own: only the first start and the last stop do work. COM is
// initialised apartment-threaded for the calling thread; a thread that already runs COM in another model
// keeps it (and is not counted, so it is not uninitialised either).
bool StartPlatformServices() {
  FrameworkState& state = State();
  if (!state.platformStarts.Start()) return true;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  state.comInitialized = SUCCEEDED(com);
  if ((SUCCEEDED(com) || com == RPC_E_CHANGED_MODE) && GStartPlatformEncodings()) return true;
  if (state.comInitialized) CoUninitialize();
  state.comInitialized = false;
  state.platformStarts.CancelStart();
  return false;
}

void StopPlatformServices() {
  FrameworkState& state = State();
  if (!state.platformStarts.Stop()) return;
  GStopPlatformEncodings();
  if (state.comInitialized) CoUninitialize();
  state.comInitialized = false;
}

// Every registered service, in the order of the tables and of each table.
std::vector<GFrameworkService> CollectServices(const FrameworkState& state) {
  std::vector<GFrameworkService> services;
  for (size_t table = 0; table < state.tables.size(); ++table) {
    services.insert(services.end(), state.tables[table], state.tables[table] + state.tableSizes[table]);
  }
  return services;
}

void StartServices(std::vector<GFrameworkService>& services) {
  std::stable_sort(services.begin(), services.end(),
                   [](const GFrameworkService& a, const GFrameworkService& b) { return a.startSlot < b.startSlot; });
  for (const GFrameworkService& service : services) {
    if (service.start != nullptr) service.start();
  }
}

void StopServices(std::vector<GFrameworkService>& services) {
  std::stable_sort(services.begin(), services.end(),
                   [](const GFrameworkService& a, const GFrameworkService& b) { return a.stopSlot < b.stopSlot; });
  for (const GFrameworkService& service : services) {
    if (service.stop != nullptr) service.stop();
  }
}

}  // namespace

void GAddFrameworkServices(const GFrameworkService* services, int count) {
  FrameworkState& state = State();
  GCriticalSectionLock lock(state.lock);
  if (std::find(state.tables.begin(), state.tables.end(), services) != state.tables.end()) return;
  state.tables.push_back(services);
  state.tableSizes.push_back(count);
}

int GetFrameworkStartCount() {
  GCriticalSectionLock lock(State().lock);
  return State().starts.GetCount();
}

bool GInitializeFramework() {
  FrameworkState& state = State();
  GCriticalSectionLock lock(state.lock);
  if (!state.starts.Start()) return true;
  // A failed start leaves the count raised, so the caller's matching shut-down still balances it.
  if (!StartPlatformServices()) return false;

  state.running = CollectServices(state);
  StartServices(state.running);
  state.servicesStarted = true;
  return true;
}

void GTerminateFramework() {
  FrameworkState& state = State();
  GCriticalSectionLock lock(state.lock);
  if (!state.starts.Stop()) return;
  if (!state.servicesStarted) return;
  state.servicesStarted = false;

  StopServices(state.running);
  state.running.clear();
  StopPlatformServices();
  GetFastAllocator().Purge(GFastAllocator::kPurgeAll);
}
