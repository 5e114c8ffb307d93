#include "settings/GCurrentUnit.h"

#include "core/signals/GSignal.h"
#include "settings/GPreferences.h"

namespace {

constexpr char kGeneralSection[] = "General";
constexpr char kUnitKey[] = "UnitV3";
constexpr char kOlderUnitKey[] = "Unit";
constexpr char kUnitIndexKey[] = "2";  // the oldest form: the index itself

}  // namespace

int32_t GetCurrentUnit() {
  const GBuffer section(kGeneralSection);
  for (const char* key : {kUnitKey, kOlderUnitKey}) {
    if (GPreferences::HasKey(section, GBuffer(key))) {
      return GetMeasurementUnitOfAbbreviation(GPreferences::GetString(section, GBuffer(key)));
    }
  }
  const int32_t index = GPreferences::GetInt(section, GBuffer(kUnitIndexKey));
  return IsMeasurementUnitIndex(index) ? index : kUnitPoints;
}

void SetCurrentUnit(int32_t index) {
  GPreferences::SetString(kPrefModuleUser, GBuffer(kGeneralSection), GBuffer(kUnitKey),
                          GString(GetMeasurementUnit(index).abbreviation));
  GetSignal<GEmptyMessage>(kUnitChangedSignal).Emit(GEmptyMessage());
}

double GetCurrentUnitFactor() { return GetMeasurementUnit(GetCurrentUnit()).pointsPerUnit; }

GString FormatLength(double points, int32_t decimals) {
  return FormatLengthInUnit(points, decimals, GetCurrentUnit());
}
