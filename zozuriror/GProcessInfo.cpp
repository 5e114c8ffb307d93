#include "zozuriror/GProcessInfo.h"

#include "core/memory/GCountedModule.h"

namespace {

GServiceInstance<GProcessInfo> gProcessInfo;

}  // namespace

GProcessInfo* GetProcessInfo() { return gProcessInfo.Get(); }

void SetProcessInfo(GProcessInfo* processInfo) { gProcessInfo.Replace(processInfo); }
