#include "apps/host/HostSuiteTables.h"

#include <string>

#include "apps/host/HostSuiteSupport.h"

namespace {

HostError ContextGetMainWindow(HostWindow* window) {
  if (!ActiveHostState()) return kHostBadParameterError;
  if (!window) return Log(HostContextSuite::kName, 0, "GetMainWindow", "(null)", kHostBadParameterError);
  *window = nullptr;
  return Log(HostContextSuite::kName, 0, "GetMainWindow", "()", kHostNoError, "no window on this machine");
}

}  // namespace

const HostContextSuite kContextSuite{&ContextGetMainWindow};
