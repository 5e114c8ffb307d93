// The unit spin box: length expressions evaluated by table, and the field typed into, following the current
// unit and showing texts that are not values.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

#include "core/text/GMeasurementUnits.h"
#include "qtcore/GQUIUnitExpression.h"
#include "settings/GCurrentUnit.h"
#include "tests/support/UIFixture.h"
#include "tests/support/WidgetPictures.h"
#include "ui/GQUIUnitSpinBox.h"

namespace {

constexpr double kPointsPerCentimeter = 28.346456692913385;
constexpr double kPointsPerMillimeter = 2.834645669291339;

TEST(LengthExpressionTest, EvaluatesTermsInTheirUnits) {
  const struct {
    const char* text;
    int32_t unit;
    double points;
  } cases[] = {
      {"1in+2.54cm", kUnitInches, 144},
      {"10", kUnitMillimeters, 10 * kPointsPerMillimeter},
      {"2,5 cm", kUnitPoints, 2.5 * kPointsPerCentimeter},
      {"2.5CM", kUnitPoints, 2.5 * kPointsPerCentimeter},
      {"10/0", kUnitPoints, 10},
      {"10/0", kUnitInches, 720},
      {"10 - 4", kUnitPoints, 6},
      {"3*2in", kUnitPoints, 432},
      {"3in*2", kUnitPoints, 432},
      {"1in/2", kUnitPoints, 36},
      {"6/2in", kUnitPoints, 216},
      {"1p+1pt", kUnitPoints, 13},
      {"1ft-1in", kUnitMillimeters, 792},
      {"1 m", kUnitPoints, 100 * kPointsPerCentimeter},
      {"-2", kUnitCentimeters, -2 * kPointsPerCentimeter},
      {"", kUnitInches, 0},
      {"abc", kUnitInches, 0},
      {"+", kUnitInches, 0},
      {"5 abc", kUnitPoints, 5},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.text);
    EXPECT_NEAR(EvaluateLengthExpression(QString::fromLatin1(each.text), each.unit), each.points, 1e-9);
  }
}

TEST(LengthExpressionTest, TheWholeTextMustMatchAndTenTermsAreTheMost) {
  QRegExp pattern = GetLengthExpressionPattern();
  for (const char* acceptable : {"1in+2.54cm", "3*2in", "10 - 4", "2,5 cm", "", "10 MM", "1+1+1+1+1+1+1+1+1+1"}) {
    EXPECT_TRUE(pattern.exactMatch(QString::fromLatin1(acceptable))) << acceptable;
  }
  for (const char* refused : {"1+1+1+1+1+1+1+1+1+1+1", "2 inches", "1in+x", "1e3"}) {
    EXPECT_FALSE(pattern.exactMatch(QString::fromLatin1(refused))) << refused;
  }
}

class UnitSpinBoxTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    SetCurrentUnit(kUnitPoints);
  }

  static QLineEdit* Field(GQUIUnitSpinBox& box) { return box.findChild<QLineEdit*>(); }

  // Types the text into the field and ends the editing with Enter.
  static void Type(GQUIUnitSpinBox& box, const QString& text) {
    Field(box)->selectAll();
    QTest::keyClicks(Field(box), text);
    QTest::keyClick(Field(box), Qt::Key_Return);
  }
};

TEST_F(UnitSpinBoxTest, TypedExpressionsBecomeTheValueInPoints) {
  SetCurrentUnit(kUnitInches);
  GQUIUnitSpinBox box(nullptr);
  QSignalSpy changes(&box, &GQUIUnitSpinBox::ValueChanged);
  Type(box, "1in+2.54cm");
  EXPECT_DOUBLE_EQ(box.value(), 144);
  EXPECT_EQ(box.text(), "2 in");
  ASSERT_EQ(changes.count(), 1);
  EXPECT_DOUBLE_EQ(changes[0][0].toDouble(), 144);
  SaveWidgetPicture(&box, "UnitSpinBox");

  SetCurrentUnit(kUnitMillimeters);
  Type(box, "10");
  EXPECT_NEAR(box.value(), 28.3465, 0.5e-4);  // within the box's four decimals of points
  EXPECT_EQ(box.text(), "10 mm");
}

TEST_F(UnitSpinBoxTest, TheValidatorRefusesElevenTerms) {
  GQUIUnitSpinBox box(nullptr);
  box.setValue(12);
  QString text = "1+1+1+1+1+1+1+1+1+1+1";
  int position = 0;
  EXPECT_EQ(box.validate(text, position), QValidator::Invalid);
  QTest::keyClicks(Field(box), "x");  // refused as typed
  EXPECT_EQ(Field(box)->text(), "12 pt");
}

TEST_F(UnitSpinBoxTest, AUnitChangeSetsStepAndDecimalsAndShowsTheValueInTheNewUnit) {
  GQUIUnitSpinBox box(nullptr);
  box.setValue(kPointsPerCentimeter * 2);
  EXPECT_EQ(box.decimals(), 4);
  SetCurrentUnit(kUnitCentimeters);
  EXPECT_EQ(box.decimals(), 3);
  EXPECT_DOUBLE_EQ(box.singleStep(), kPointsPerCentimeter);
  EXPECT_EQ(box.text(), "2 cm");
  SetCurrentUnit(kUnitInches);
  EXPECT_EQ(box.decimals(), 4);
  EXPECT_DOUBLE_EQ(box.singleStep(), 72);
}

TEST_F(UnitSpinBoxTest, ASpecialTextIsShownUntilSomethingElseIsTyped) {
  GQUIUnitSpinBox box(nullptr);
  box.setValue(36);
  QSignalSpy changes(&box, &GQUIUnitSpinBox::ValueChanged);
  box.forceText("--");
  EXPECT_TRUE(box.IsShowingSpecialText());
  EXPECT_EQ(box.text(), "--");
  EXPECT_EQ(box.textFromValue(72), "--");
  SaveWidgetPicture(&box, "UnitSpinBoxSpecialText");

  Type(box, "3");
  EXPECT_FALSE(box.IsShowingSpecialText());
  EXPECT_DOUBLE_EQ(box.value(), 3);
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(UnitSpinBoxTest, LeavingAnUnchangedSpecialTextKeepsTheValueAndEmitsNothing) {
  GQUIUnitSpinBox box(nullptr);
  box.setValue(36);
  QSignalSpy changes(&box, &GQUIUnitSpinBox::ValueChanged);
  for (const QString& special : {QString("--"), QString("mixed")}) {
    box.forceText(special);
    QTest::keyClick(Field(box), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box.value(), 36) << special.toStdString();
    EXPECT_EQ(box.text(), special);
  }
  box.clear();
  EXPECT_EQ(box.text(), "");
  QTest::keyClick(Field(box), Qt::Key_Return);
  EXPECT_DOUBLE_EQ(box.value(), 0);
  EXPECT_EQ(changes.count(), 1);  // the clear's own change to 0
}

TEST_F(UnitSpinBoxTest, ForcedNumbersBecomeTheValueAndNaNShowsItsText) {
  GQUIUnitSpinBox box(nullptr);
  box.forceText("--");
  box.forceText("72");
  EXPECT_FALSE(box.IsShowingSpecialText());
  EXPECT_DOUBLE_EQ(box.value(), 72);
  EXPECT_EQ(box.text(), "72 pt");
  box.forceValue(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(box.IsShowingSpecialText());
  EXPECT_EQ(box.text(), "nan");
  box.forceValue(18);
  EXPECT_EQ(box.text(), "18 pt");
}

TEST_F(UnitSpinBoxTest, HasNoButtonsAndCannotStep) {
  GQUIUnitSpinBox box(nullptr);
  EXPECT_EQ(box.buttonSymbols(), QAbstractSpinBox::NoButtons);
  box.setValue(10);
  QTest::keyClick(Field(box), Qt::Key_Up);
  QTest::keyClick(Field(box), Qt::Key_PageDown);
  EXPECT_DOUBLE_EQ(box.value(), 10);
  EXPECT_FALSE(box.keyboardTracking());
}

}  // namespace
