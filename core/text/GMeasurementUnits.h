// Measurement units: the table of the units a length can be shown and typed in, and the text of a length in
// one of them. Lengths are always held in points (1/72 inch); the unit only decides how they are shown. The
// user's current unit lives in the preferences (settings/GCurrentUnit.h).
#pragma once

#include <cstdint>

#include "core/text/GString.h"

// One measurement unit: the abbreviation shown after a length and accepted in typed text, and its size.
struct GMeasurementUnit {
  const char* abbreviation;
  double pointsPerUnit;
};

// The units by index; the index is what the preferences store.
enum GMeasurementUnitIndex : int32_t {
  kUnitPoints = 0,
  kUnitPicas = 1,
  kUnitInches = 2,
  kUnitCentimeters = 3,
  kUnitMillimeters = 4,
  kUnitMeters = 5,
  kUnitFeet = 6,
  kMeasurementUnitCount = 7
};

// The unit of an index; an index outside the table gives points.
const GMeasurementUnit& GetMeasurementUnit(int32_t index);
// The index of the unit with this abbreviation, compared exactly; points when none has it.
int32_t GetMeasurementUnitOfAbbreviation(const GString& abbreviation);
bool IsMeasurementUnitIndex(int32_t index);

// The length in the given unit, written with `decimals` fraction digits (one more for units larger than
// 3 points), rounded half up, without trailing zeros, then a space and the unit's abbreviation:
// 36 points in inches with 4 decimals give "0.5 in".
GString FormatLengthInUnit(double points, int32_t decimals, int32_t unit);
