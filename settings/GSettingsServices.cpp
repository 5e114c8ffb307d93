#include "settings/GSettingsServices.h"

#include "core/framework/GFramework.h"
#include "core/messages/GMessageText.h"
#include "settings/GCurrentUnit.h"
#include "settings/GDiagnosticSettings.h"
#include "settings/GPreferences.h"
#include "settings/GStringFiles.h"

namespace {

using Start = GFrameworkStartSlot;
using Stop = GFrameworkStopSlot;

constexpr GFrameworkService kSettingsServices[] = {
    {Start::kDiagnosticSettings, &GStartDiagnosticSettings, Stop::kDiagnosticSettings, &GStopDiagnosticSettings},
    {Start::kStringFileLoader, &InstallStringFileLoader, Stop::kPreferences, &GStopPreferences},
};

}  // namespace

void GAddSettingsServices() {
  SetMessageLengthFormatter(&FormatLength);
  GAddFrameworkServices(kSettingsServices);
}
