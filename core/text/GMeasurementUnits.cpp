#include "core/text/GMeasurementUnits.h"

namespace {

// Points per unit: 72 per inch, 2.54 centimetres per inch.
constexpr GMeasurementUnit kUnits[kMeasurementUnitCount] = {
    {"pt", 1.0},
    {"p", 12.0},
    {"in", 72.0},
    {"cm", 28.346456692913385},
    {"mm", 2.834645669291339},
    {"m", 2834.645669291339},
    {"ft", 864.0},
};

// Units this much larger than a point get one more fraction digit, so that their texts stay as precise.
constexpr double kExtraDigitFactor = 3.0;

}  // namespace

bool IsMeasurementUnitIndex(int32_t index) { return index >= 0 && index < kMeasurementUnitCount; }

const GMeasurementUnit& GetMeasurementUnit(int32_t index) {
  if (!IsMeasurementUnitIndex(index)) index = kUnitPoints;
  return kUnits[index];
}

int32_t GetMeasurementUnitOfAbbreviation(const GString& abbreviation) {
  for (int32_t index = 0; index < kMeasurementUnitCount; ++index) {
    if (abbreviation == GString(kUnits[index].abbreviation)) return index;
  }
  return kUnitPoints;
}

GString FormatLengthInUnit(double points, int32_t decimals, int32_t unit) {
  const GMeasurementUnit& measure = GetMeasurementUnit(unit);
  const int32_t digits = measure.pointsPerUnit > kExtraDigitFactor ? decimals + 1 : decimals;
  GString text;
  text.SetDouble(points / measure.pointsPerUnit, digits);
  text.Append(" ");
  text.Append(measure.abbreviation);
  return text;
}
