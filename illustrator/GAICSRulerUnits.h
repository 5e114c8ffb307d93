// How the host's ruler units become the plug-in's measurement units: each host code has a unit of the
// plug-in's unit table.
#pragma once

#include <cstdint>

#include "core/text/GMeasurementUnits.h"

struct GAICSRulerUnit {
  uint16_t fHostCode;
  GMeasurementUnitIndex fUnitIndex;

  // The abbreviation the unit is stored under.
  const char* Abbreviation() const { return GetMeasurementUnit(fUnitIndex).abbreviation; }
};

// The measurement unit of a host ruler-unit code. Codes the plug-in has no unit for (pixels, unknown codes)
// give points.
const GAICSRulerUnit& FindRulerUnit(uint16_t hostCode);
