#include "ui/GQUIServices.h"

#include "settings/GSettingsServices.h"
#include "usermessage/GUserMessageServices.h"

void GAddUIServices() {
  GAddSettingsServices();
  GAddUserMessageServices();
}
