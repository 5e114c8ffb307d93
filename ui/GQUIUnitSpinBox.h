// GQUIUnitSpinBox: the length field of the dialogs. Its value is a length in points; it shows the value in
// the user's current measurement unit with the unit's abbreviation ("2 in") and takes typed length
// expressions (GQUIUnitExpression.h), evaluated when editing ends. It follows changes of the current unit
// (signal 105): one step is one unit, the decimals suit the unit, and the text is shown again in it.
//
// A field can show a text that is not a value, for instance to stand for several different values
// (forceText, clear): in this special mode the value is kept as it is until the user types something else,
// and leaving the field with the text unchanged changes nothing.
#pragma once

#include <QDoubleSpinBox>
#include <QString>

#include "core/signals/GSignal.h"

class QRegExpValidator;

class GQUIUnitSpinBox : public QDoubleSpinBox, public GReceiver<GEmptyMessage> {
  Q_OBJECT

 public:
  explicit GQUIUnitSpinBox(QWidget* parent);
  ~GQUIUnitSpinBox() override;

  // Signal 105: the current unit changed.
  void Receive(uint32_t id, const GEmptyMessage& message) override;

  bool IsShowingSpecialText() const { return fSpecial; }

  QValidator::State validate(QString& text, int& position) const override;
  double valueFromText(const QString& text) const override;
  QString textFromValue(double points) const override;

 signals:
  // The value in points, whenever Qt's valueChanged fires.
  void ValueChanged(double inValue);

 public slots:
  // Value 0, shown as an empty field.
  void clear() override;
  // A number becomes the value; NaN is shown as its text instead.
  void forceValue(double inValue);
  // A text that is a number (in points) becomes the value; any other text is shown as it is.
  void forceText(QString inValue);
  void Editing(double);

 protected:
  void timerEvent(QTimerEvent* event) override;
  StepEnabled stepEnabled() const override;

 private:
  void ShowSpecialText(const QString& text);
  void ApplyUnitDecimals();

  QRegExpValidator* fValidator;
  bool fEmitting = false;         // ValueChanged is being emitted
  mutable bool fSpecial = false;  // the field shows a text that is not a value; typing ends it
  QString fSpecialText;
};
