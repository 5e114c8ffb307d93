// The user's current measurement unit, kept in the preferences, and lengths written in it.
#pragma once

#include <cstdint>

#include "core/text/GMeasurementUnits.h"

// The index of the user's current unit, read from the preferences, section "General": the unit whose
// abbreviation is the text of "UnitV3" (exactly; no match is points), else of the older "Unit", else the
// index stored under "2" (none, or an index outside the table, is points).
int32_t GetCurrentUnit();
double GetCurrentUnitFactor();
// Makes the unit current: stores its abbreviation as "General" / "UnitV3" in the user's prefs module and
// announces the change on kUnitChangedSignal. An index outside the table stands for points.
void SetCurrentUnit(int32_t index);

// The length in the current unit, as FormatLengthInUnit writes it.
GString FormatLength(double points, int32_t decimals);
