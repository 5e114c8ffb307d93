// Fuzz target for the length expressions typed into the unit spin box: the first byte picks the current
// unit, the rest is the typed text (UTF-8). The evaluation must end and give the same length each time; and a
// sum that names no unit is a length in the current unit: in every unit it is that unit's size times what it
// is in points (up to the rounding of its terms, whose size the same sum with only plus signs bounds).
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/text/GMeasurementUnits.h"
#include "qtcore/GQUIUnitExpression.h"

namespace {

// Longer texts only repeat the blanks and digits of shorter ones, and the pattern's match takes time linear
// in the text's length.
constexpr size_t kMaxTextSize = 256;

bool SameLength(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Digits, points, commas, blanks, plus and minus only.
bool IsSumWithoutUnits(const QString& text) {
  for (const QChar c : text) {
    if (c.isLetter() || c == QLatin1Char('*') || c == QLatin1Char('/')) return false;
  }
  return true;
}

void CheckSumInEveryUnit(const QString& text) {
  const double inPoints = EvaluateLengthExpression(text, kUnitPoints);
  const double bound = EvaluateLengthExpression(QString(text).replace(QLatin1Char('-'), QLatin1Char('+')), kUnitPoints);
  if (!std::isfinite(bound)) return;
  for (int32_t unit = 0; unit < kMeasurementUnitCount; ++unit) {
    const double size = GetMeasurementUnit(unit).pointsPerUnit;
    const double difference = EvaluateLengthExpression(text, unit) - inPoints * size;
    Require(std::fabs(difference) <= 1e-12 * bound * size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > kMaxTextSize + 1) return 0;
  const int32_t unit = data[0] % kMeasurementUnitCount;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  Require(SameLength(EvaluateLengthExpression(text, unit), EvaluateLengthExpression(text, unit)));
  if (IsSumWithoutUnits(text)) CheckSumInEveryUnit(text);
  return 0;
}
