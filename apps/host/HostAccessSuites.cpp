#include "apps/host/HostSuiteTables.h"

#include <string>

#include "apps/host/HostSuiteSupport.h"

namespace {

HostError AccessAcquire(HostPlugin* plugin, HostAccess** access) {
  if (!ActiveHostState()) return kHostBadParameterError;
  constexpr const char* kSuite = HostAccessSuite::kName;
  if (plugin != &ActiveHostState()->fPlugin || !access) {
    return Log(kSuite, 0, "AcquireAccess", "(unknown plug-in)", kHostBadParameterError);
  }
  *access = ActiveHostState()->fAccessHandles.Create({});
  return Log(kSuite, 0, "AcquireAccess", "(plug-in)", kHostNoError,
             "gives access " + std::to_string((*access)->fNumber));
}

HostError AccessRelease(HostAccess* access) {
  if (!ActiveHostState()) return kHostBadParameterError;
  const HostAccess* live = ActiveHostState()->fAccessHandles.Find(access);
  if (!live) {
    return Log(HostAccessSuite::kName, 1, "ReleaseAccess", "(unknown access)", kHostBadParameterError);
  }
  const std::string arguments = "(access " + std::to_string(live->fNumber) + ")";
  ActiveHostState()->fAccessHandles.Destroy(access);
  return Log(HostAccessSuite::kName, 1, "ReleaseAccess", arguments, kHostNoError);
}

// SP Blocks Suite

HostError BlocksFree(void* block) {
  if (!ActiveHostState()) return kHostBadParameterError;
  const bool freed = ActiveHostState()->fBlocks.erase(block) == 1;
  return Log(HostBlocksSuite::kName, 1, "FreeBlock", freed ? "(block)" : "(unknown block)",
             freed ? kHostNoError : kHostBadParameterError);
}

}  // namespace

const HostAccessSuite kAccessSuite{&AccessAcquire, &AccessRelease};
const HostBlocksSuite kBlocksSuite{nullptr, &BlocksFree};
