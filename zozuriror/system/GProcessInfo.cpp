#include "zozuriror/system/GProcessInfo.h"

#include "core/memory/GCountedModule.h"

namespace {

GServiceInstance<GProcessInfo> gProcessInfo;

}  // namespace

GProcessInfo* GetProcessInfo() { return gProcessInfo.Get(); }

void SetProcessInfo(GProcessInfo* processInfo) { gProcessInfo.Replace(processInfo); }

bool MayProcessBeRunning(uint32_t processId) {
  GProcessInfo* processes = GetProcessInfo();
  return processes == nullptr || processes->IsProcessRunning(processId);
}
