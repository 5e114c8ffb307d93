// The user-message suite runs the framework with the user-message layer's services, as the plug-in does.
#include "usermessage/GUserMessageServices.h"

namespace {

const bool gUserMessageServicesAdded = (GAddUserMessageServices(), true);

}  // namespace
