#include "usermessage/GUserMessageServices.h"

#include "core/framework/GFramework.h"
#include "usermessage/GUserMessageHandler.h"

namespace {

constexpr GFrameworkService kUserMessageServices[] = {
    {GFrameworkStartSlot::kUserMessageHandler, &GStartUserMessageHandler, GFrameworkStopSlot::kUserMessageHandler,
     &GStopUserMessageHandler},
};

}  // namespace

void GAddUserMessageServices() { GAddFrameworkServices(kUserMessageServices); }
