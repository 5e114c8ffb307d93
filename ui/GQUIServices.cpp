#include "ui/GQUIServices.h"

#include "core/framework/GFramework.h"
#include "settings/GSettingsServices.h"
#include "ui/GUserMessageHandler.h"

void GAddUIServices() {
  GAddSettingsServices();
  GSetUserMessageHandlerHooks({&GStartUserMessageHandler, &GStopUserMessageHandler});
}
