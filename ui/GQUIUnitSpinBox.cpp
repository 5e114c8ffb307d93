#include "ui/GQUIUnitSpinBox.h"

#include <QLineEdit>
#include <QRegExpValidator>
#include <cmath>

#include "qtcore/GQUIConversions.h"
#include "qtcore/GQUIUnitExpression.h"
#include "settings/GCurrentUnit.h"

namespace {

constexpr double kLargestLength = 999999999999.0;

// Four decimals for units up to 3 points and from an inch on, three between (picas and centimetres).
int DecimalsForUnit(double pointsPerUnit) { return pointsPerUnit > 3 && pointsPerUnit < 72 ? 3 : 4; }

}  // namespace

GQUIUnitSpinBox::GQUIUnitSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent), fValidator(new QRegExpValidator(GetLengthExpressionPattern(), this)) {
  setRange(-kLargestLength, kLargestLength);
  ApplyUnitDecimals();
  setButtonSymbols(QAbstractSpinBox::NoButtons);
  setKeyboardTracking(false);
  Subscribe(kUnitChangedSignal);
  connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &GQUIUnitSpinBox::Editing);
}

GQUIUnitSpinBox::~GQUIUnitSpinBox() { Unsubscribe(kUnitChangedSignal); }

void GQUIUnitSpinBox::Receive(uint32_t id, const GEmptyMessage&) {
  if (id != kUnitChangedSignal) return;
  setSingleStep(GetCurrentUnitFactor());
  ApplyUnitDecimals();
  setValue(value());  // shows the value in the new unit
}

void GQUIUnitSpinBox::clear() {
  setValue(0.0);
  ShowSpecialText(QString());
}

void GQUIUnitSpinBox::forceValue(double inValue) {
  if (std::isnan(inValue)) {
    ShowSpecialText(QString::number(inValue, 'g', 6));
    return;
  }
  fSpecial = false;
  setValue(inValue);
}

void GQUIUnitSpinBox::forceText(QString inValue) {
  bool isNumber = false;
  const double number = inValue.toDouble(&isNumber);
  if (!isNumber || std::isnan(number)) {
    ShowSpecialText(inValue);
    return;
  }
  fSpecial = false;
  setValue(number);
}

void GQUIUnitSpinBox::Editing(double) {
  fSpecial = false;
  const bool wasEmitting = fEmitting;
  fEmitting = true;
  emit ValueChanged(value());
  fEmitting = wasEmitting;
}

void GQUIUnitSpinBox::timerEvent(QTimerEvent* event) {
  // No automatic repeat acts while the value is being announced.
  if (!fEmitting) QDoubleSpinBox::timerEvent(event);
}

QValidator::State GQUIUnitSpinBox::validate(QString& text, int& position) const {
  const QValidator::State state = fValidator->validate(text, position);
  if (fSpecial && state != QValidator::Invalid && text != fSpecialText) fSpecial = false;
  return state;
}

QAbstractSpinBox::StepEnabled GQUIUnitSpinBox::stepEnabled() const {
  if (buttonSymbols() == QAbstractSpinBox::NoButtons) return StepNone;
  return StepUpEnabled | StepDownEnabled;
}

double GQUIUnitSpinBox::valueFromText(const QString& text) const {
  // The special text stands for the value the field keeps.
  if (fSpecial) return value();
  return EvaluateLengthExpression(text, GetCurrentUnit());
}

QString GQUIUnitSpinBox::textFromValue(double points) const {
  if (fSpecial) return lineEdit()->text();
  return ToQString(FormatLength(points, decimals()));
}

void GQUIUnitSpinBox::ShowSpecialText(const QString& text) {
  fSpecial = true;
  fSpecialText = text;
  lineEdit()->setText(text);
}

void GQUIUnitSpinBox::ApplyUnitDecimals() { setDecimals(DecimalsForUnit(GetCurrentUnitFactor())); }
