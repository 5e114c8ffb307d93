#include "zozuriror/system/GSystemInfo.h"

#include "core/memory/GCountedModule.h"

namespace {

GServiceInstance<GSystemInfo> gSystemInfo;

}  // namespace

GSystemInfo* GetSystemInfoService() { return gSystemInfo.Get(); }

void SetSystemInfoService(GSystemInfo* systemInfo) { gSystemInfo.Replace(systemInfo); }
