// Framework start-up and shut-down. GInitializeFramework / GTerminateFramework are counted under one
// process-wide lock: only the first start-up and the last shut-down do work, and a surplus shut-down leaves
// the count at 0. Every component that uses the framework calls them in pairs.
//
// The start-up first starts the platform services (encoding factory, COM for the calling thread), then runs
// the framework services in the fixed order of GFrameworkStartSlot; the shut-down stops them in the fixed
// order of GFrameworkStopSlot and then the platform services. The core library's own services are always
// there; a layer above contributes its services to the same table (GAddFrameworkServices) before the
// program's first start-up, from its own folder, so that the core never calls a higher layer.
#pragma once

// The places of the start-up, in their order.
enum class GFrameworkStartSlot {
  kProcessAndSystemInfo,  // with the platform's services, first
  kUnicodeTables,
  kSignalQueue,
  kAllocatorIdler,
  kSharedEncodings,
  kProgressCenter,
  kDiagnosticSettings,
  kStringTables,
  kStringFileLoader,
  kFrameworkStrings,
  kFileTypeTable,
  kIdleTimeManager,
  kUserMessageHandler,  // inside everything else: a handler's messages may use any service
};

// The places of the shut-down, in their order.
enum class GFrameworkStopSlot {
  kUserMessageHandler,  // first, while everything else still runs
  kPreferences,
  kIdleTimeManager,
  kFileTypeTable,
  kSpecialFolders,
  kAllocatorIdler,
  kSignalRegistry,
  kStringTables,
  kDiagnosticSettings,
  kExceptionContexts,
  kProgressCenter,
  kUnicodeTables,
  kSharedEncodings,
  kProcessAndSystemInfo,  // with the platform's services, last
};

// One framework service: what runs at its start-up place and at its shut-down place; either may be null.
struct GFrameworkService {
  GFrameworkStartSlot startSlot;
  void (*start)();
  GFrameworkStopSlot stopSlot;
  void (*stop)();
};

// Adds a layer's services (a static table) to the framework's. Services of one slot run in the order they
// were added. Adding the same table again does nothing. The services take part from the next first start-up
// on; a running framework stops only what it started.
void GAddFrameworkServices(const GFrameworkService* services, int count);
template <int N>
void GAddFrameworkServices(const GFrameworkService (&services)[N]) {
  GAddFrameworkServices(services, N);
}

bool GInitializeFramework();
void GTerminateFramework();

// The number of start-ups not yet matched by a shut-down.
int GetFrameworkStartCount();
