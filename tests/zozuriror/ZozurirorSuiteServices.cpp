// The Zozuriror link suite runs the framework with the settings layer's services and the process and system
// information services, as a program that uses the layer does.
#include "settings/GSettingsServices.h"
#include "zozuriror/system/GPlatformInfoServices.h"

namespace {

const bool gServicesAdded = (GAddSettingsServices(), GAddPlatformInfoServices(), true);

}  // namespace
