#include "illustrator/GAICSRulerUnits.h"

#include "hostinterface/AIHostInterface.h"

namespace {

constexpr GAICSRulerUnit kRulerUnits[] = {
    {kHostPointsUnit, kUnitPoints},  // first: the unit of every code not listed
    {kHostInchesUnit, kUnitInches},
    {kHostCentimetersUnit, kUnitCentimeters},
    {kHostPicasUnit, kUnitPicas},
    {kHostMillimetersUnit, kUnitMillimeters},
};

}  // namespace

const GAICSRulerUnit& FindRulerUnit(uint16_t hostCode) {
  for (const GAICSRulerUnit& unit : kRulerUnits) {
    if (unit.fHostCode == hostCode) return unit;
  }
  return kRulerUnits[0];
}
