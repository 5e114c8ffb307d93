#include "qtcore/GQUIUnitExpression.h"

#include <QStringList>

#include "core/text/GBuffer.h"
#include "core/text/GMeasurementUnits.h"

namespace {

// Each term captures its operator, its number and its unit, in that order.
constexpr int kCapturesPerTerm = 3;

double ToNumber(QString text) {
  // The decimal number text of the framework, with a decimal comma read as a point.
  return GBuffer(text.replace(QLatin1Char(','), QLatin1Char('.')).toLatin1().constData()).ToDouble();
}

// The size of the unit with this abbreviation (in lower case), which the pattern took from the unit table.
double PointsPerUnit(const QString& abbreviation) {
  int32_t index = 0;
  while (index < kMeasurementUnitCount && abbreviation != QLatin1String(GetMeasurementUnit(index).abbreviation)) {
    ++index;
  }
  return GetMeasurementUnit(index).pointsPerUnit;
}

// The running value of an expression and what the rule of products needs to know of the terms so far.
class LengthSum {
 public:
  explicit LengthSum(double pointsPerCurrentUnit) : fPointsPerCurrentUnit(pointsPerCurrentUnit) {}

  void Add(const QString& operation, double number, double pointsPerUnit, bool namesUnit) {
    if (namesUnit) fUnitNamed = true;
    if (operation.isEmpty() || operation == QLatin1String("+") || operation == QLatin1String("-")) {
      fValue += (operation == QLatin1String("-") ? -number : number) * pointsPerUnit;
      if (fUnitNamed) fScaled = true;
    } else if (operation == QLatin1String("*")) {
      fValue = ScaledByUnit(pointsPerUnit) * number;
    } else if (number != 0) {
      fValue = ScaledByUnit(pointsPerUnit) / number;
    }
  }

  double GetValue() const { return fValue; }

 private:
  // The value so far, to be multiplied or divided: once a unit is named and not yet applied, the value so far
  // counts in current units and is taken in the unit named on this term.
  double ScaledByUnit(double pointsPerUnit) {
    if (fScaled || !fUnitNamed) return fValue;
    fScaled = true;
    return pointsPerUnit * (fValue / fPointsPerCurrentUnit);
  }

  const double fPointsPerCurrentUnit;
  double fValue = 0;
  bool fUnitNamed = false;  // a term so far named its unit
  bool fScaled = false;     // the value is in points of a named unit
};

}  // namespace

QRegExp GetLengthExpressionPattern() {
  // Built and compiled once; copies share the compiled pattern.
  static const QRegExp pattern = [] {
    QStringList units;
    for (int32_t index = 0; index < kMeasurementUnitCount; ++index) {
      units << QLatin1String(GetMeasurementUnit(index).abbreviation);
    }
    const QString term = QStringLiteral("([-+*/])?\\s*([+-]?[0-9]*[.,]?[0-9]*)\\s*(") + units.join(QLatin1Char('|')) +
                         QStringLiteral(")?\\s*");
    return QRegExp(term.repeated(kLengthExpressionTermCount), Qt::CaseInsensitive);
  }();
  return pattern;
}

double EvaluateLengthExpression(const QString& text, int32_t currentUnit) {
  QRegExp pattern = GetLengthExpressionPattern();
  if (pattern.indexIn(text) != 0) return 0;
  const double pointsPerCurrentUnit = GetMeasurementUnit(currentUnit).pointsPerUnit;
  LengthSum sum(pointsPerCurrentUnit);
  for (int term = 0; term < kLengthExpressionTermCount; ++term) {
    const int first = term * kCapturesPerTerm + 1;
    const QString number = pattern.cap(first + 1);
    if (number.isEmpty()) break;
    const QString unit = pattern.cap(first + 2).toLower();
    sum.Add(pattern.cap(first), ToNumber(number), unit.isEmpty() ? pointsPerCurrentUnit : PointsPerUnit(unit),
            !unit.isEmpty());
  }
  return sum.GetValue();
}
