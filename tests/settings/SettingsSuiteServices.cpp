// The settings suite runs the framework with the settings layer's services, as the plug-in does.
#include "settings/GSettingsServices.h"

namespace {

const bool gSettingsServicesAdded = (GAddSettingsServices(), true);

}  // namespace
