#include "zozuriror/system/GPlatformInfoServices.h"

#include "core/framework/GFramework.h"
#include "zozuriror/system/windows/PWin32SystemInfo.h"
#include "zozuriror/system/windows/PWinProcessInfo.h"

namespace {

using Start = GFrameworkStartSlot;
using Stop = GFrameworkStopSlot;

void StartPlatformInfo() {
  SetProcessInfo(new PWinProcessInfo);
  SetSystemInfoService(new PWin32SystemInfo);
}

void StopPlatformInfo() {
  SetSystemInfoService(nullptr);
  SetProcessInfo(nullptr);
}

constexpr GFrameworkService kPlatformInfoServices[] = {
    {Start::kProcessAndSystemInfo, &StartPlatformInfo, Stop::kProcessAndSystemInfo, &StopPlatformInfo},
};

}  // namespace

void GAddPlatformInfoServices() { GAddFrameworkServices(kPlatformInfoServices); }
