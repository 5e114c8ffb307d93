// The PDF settings panel: loading and saving the plug-in settings, the enabling rules of the bleed controls,
// the summary of the printer's marks, and what it announces.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <string>

#include "core/text/GMeasurementUnits.h"
#include "dialogs/GCUSPDFSettingsAdjWdt.h"
#include "settings/GCurrentUnit.h"
#include "settings/GPrefMemoryModule.h"
#include "tests/support/UIFixture.h"
#include "tests/support/WidgetPictures.h"
#include "ui/GQUIUnitSpinBox.h"
#include "zozuriror/registry/GPluginSettings.h"

namespace {

class PDFSettingsPanelTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    fPanel = std::make_unique<GCUSPDFSettingsAdjWdt>(nullptr);
  }
  void TearDown() override {
    fPanel.reset();
    UITest::TearDown();
  }

  QCheckBox* Box(const char* text) const {
    for (QCheckBox* box : fPanel->findChildren<QCheckBox*>()) {
      if (box->text() == text) return box;
    }
    ADD_FAILURE() << "no box " << text;
    return nullptr;
  }
  GQUIUnitSpinBox* BleedAmount() const { return fPanel->findChildren<GQUIUnitSpinBox*>().at(0); }
  QComboBox* Weight() const { return fPanel->findChild<QComboBox*>(); }

  void Store(const char* key, const char* value) { fSettings.SetValue(kPluginSettingsSection, key, value); }
  std::string Stored(const char* key) const {
    return fSettings.GetValue(kPluginSettingsSection, key).GetUTF8().GetCString();
  }
  // Loads, checking that loading announces nothing.
  void Load() {
    QSignalSpy changes(fPanel.get(), &GCUSPDFSettingsAdjWdt::DataChanged);
    fPanel->LoadFromSettings(fSettings);
    EXPECT_EQ(changes.count(), 0);
  }

  std::unique_ptr<GCUSPDFSettingsAdjWdt> fPanel;
  GPrefMemoryModule fSettings;
};

TEST_F(PDFSettingsPanelTest, LoadsAndSavesTheDocumentBleedChoice) {
  Store("BleedChoice", "BleedUseDocSettingsSet");
  Load();
  EXPECT_TRUE(Box("Bleed:")->isChecked());
  EXPECT_TRUE(Box("Use Document Bleed Settings")->isChecked());
  EXPECT_TRUE(Box("Use Document Bleed Settings")->isEnabled());
  EXPECT_FALSE(BleedAmount()->isEnabled());
  fPanel->SaveToSettings(fSettings);
  EXPECT_EQ(Stored("BleedChoice"), "BleedUseDocSettingsSet");
}

TEST_F(PDFSettingsPanelTest, UncheckingTheBleedDisablesItsControls) {
  Store("BleedChoice", "BleedValueSet");
  Load();
  EXPECT_TRUE(BleedAmount()->isEnabled());
  EXPECT_FALSE(Box("Use Document Bleed Settings")->isChecked());
  QSignalSpy changes(fPanel.get(), &GCUSPDFSettingsAdjWdt::DataChanged);
  Box("Bleed:")->click();
  EXPECT_EQ(changes.count(), 1);
  EXPECT_FALSE(Box("Use Document Bleed Settings")->isEnabled());
  EXPECT_FALSE(BleedAmount()->isEnabled());
  fPanel->SaveToSettings(fSettings);
  EXPECT_EQ(Stored("BleedChoice"), "BleedNotSet");
}

// A Zozuriror set up with different bleeds keeps them unless the user changes the amount.
TEST_F(PDFSettingsPanelTest, KeepsDifferentBleedsUntilTheAmountIsChanged) {
  Store("BleedChoice", "BleedValueSet");
  Store("BleedTopValue", "3");
  Store("BleedBottomValue", "5");
  Store("BleedInsideValue", "7");
  Store("BleedOutsideValue", "9");
  Load();
  EXPECT_DOUBLE_EQ(BleedAmount()->value(), 3);
  fPanel->SaveToSettings(fSettings);
  EXPECT_EQ(Stored("BleedTopValue") + Stored("BleedBottomValue") + Stored("BleedInsideValue") +
                Stored("BleedOutsideValue"),
            "3579");

  BleedAmount()->setValue(4);
  fPanel->SaveToSettings(fSettings);
  EXPECT_EQ(Stored("BleedTopValue") + Stored("BleedBottomValue") + Stored("BleedInsideValue") +
                Stored("BleedOutsideValue"),
            "4444");

  // A new load forgets the change.
  Store("BleedBottomValue", "5");
  Load();
  fPanel->SaveToSettings(fSettings);
  EXPECT_EQ(Stored("BleedBottomValue"), "5");
}

TEST_F(PDFSettingsPanelTest, AllMarksSumsUpTheMarksWithTheBleedMarkHidden) {
  fPanel->ShowBleedMark(false);
  for (const char* mark : {"Color Bars", "Page Information", "Crop"}) Box(mark)->click();
  EXPECT_EQ(Box("All Printer's Marks")->checkState(), Qt::PartiallyChecked);
  Box("Registration")->click();
  EXPECT_EQ(Box("All Printer's Marks")->checkState(), Qt::Checked);
  EXPECT_FALSE(Box("All Printer's Marks")->isTristate());
  EXPECT_FALSE(Box("Bleed")->isChecked());

  Box("Crop")->click();
  EXPECT_EQ(Box("All Printer's Marks")->checkState(), Qt::PartiallyChecked);
  fPanel->SaveToSettings(fSettings);
  EXPECT_EQ(Stored("PrinterMarks"), "true");
  EXPECT_EQ(Stored("Trim"), "false");
  SaveWidgetPicture(fPanel.get(), "PDFSettingsPanel");
}

// The panel is set up before its dialog is shown: a bleed mark that is not hidden counts among the marks.
TEST_F(PDFSettingsPanelTest, TheBleedMarkCountsBeforeThePanelIsShown) {
  ASSERT_FALSE(fPanel->isVisible());
  for (const char* mark : {"Color Bars", "Page Information", "Crop", "Registration"}) Box(mark)->click();
  EXPECT_EQ(Box("All Printer's Marks")->checkState(), Qt::PartiallyChecked);
  Box("Bleed")->click();
  EXPECT_EQ(Box("All Printer's Marks")->checkState(), Qt::Checked);
  Box("All Printer's Marks")->click();
  EXPECT_FALSE(Box("Bleed")->isChecked());
}

TEST_F(PDFSettingsPanelTest, AllMarksSetsEveryOfferedMark) {
  fPanel->ShowBleedMark(false);
  QSignalSpy changes(fPanel.get(), &GCUSPDFSettingsAdjWdt::DataChanged);
  Box("All Printer's Marks")->click();
  EXPECT_GE(changes.count(), 1);
  for (const char* mark : {"Color Bars", "Page Information", "Crop", "Registration"}) {
    EXPECT_TRUE(Box(mark)->isChecked()) << mark;
  }
  EXPECT_FALSE(Box("Bleed")->isChecked());
  Box("All Printer's Marks")->click();
  for (const char* mark : {"Color Bars", "Page Information", "Crop", "Registration"}) {
    EXPECT_FALSE(Box(mark)->isChecked()) << mark;
  }
}

TEST_F(PDFSettingsPanelTest, LoadsTheMarksAndTheirSummary) {
  Store("PrinterMarks", "true");
  Store("Trim", "true");
  Store("ColorBars", "false");
  Store("MarkWeight", "MarkWeight0125");
  Store("MarkOffset", "6");
  Load();
  EXPECT_TRUE(Box("Crop")->isChecked());
  EXPECT_FALSE(Box("Color Bars")->isChecked());
  EXPECT_EQ(Box("All Printer's Marks")->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(Weight()->currentText(), "0.125 pt");
  EXPECT_DOUBLE_EQ(fPanel->findChildren<GQUIUnitSpinBox*>().at(1)->value(), 6);
}

// The amount fields show their whole text in the unit of the document, the millimetres of 2 points among
// them ("0.7056 mm").
TEST_F(PDFSettingsPanelTest, TheAmountFieldsShowTheirWholeText) {
  SetCurrentUnit(kUnitMillimeters);
  fPanel = std::make_unique<GCUSPDFSettingsAdjWdt>(nullptr);
  Store("BleedChoice", "BleedValueSet");
  Store(kPluginBleedTopValue, "-25.4");
  Store(kPluginBleedBottomValue, "-25.4");
  Store(kPluginBleedInsideValue, "-25.4");
  Store(kPluginBleedOutsideValue, "-25.4");
  Store(kPluginMarkOffset, "2");
  Load();
  fPanel->show();
  SaveWidgetPicture(fPanel.get(), "PDFSettingsPanelMillimetres");
  for (GQUIUnitSpinBox* field : fPanel->findChildren<GQUIUnitSpinBox*>()) {
    const QLineEdit* edit = field->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    const int textWidth = edit->fontMetrics().horizontalAdvance(edit->text());
    EXPECT_GE(edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right(), textWidth)
        << field->accessibleName().toStdString() << ": " << edit->text().toStdString();
  }
  SetCurrentUnit(kUnitPoints);
}

TEST_F(PDFSettingsPanelTest, AnUnknownMarkWeightIsTheMiddleOne) {
  Store("MarkWeight", "MarkWeightHeavy");
  Load();
  EXPECT_EQ(Weight()->currentText(), "0.25 pt");
  fPanel->SaveToSettings(fSettings);
  EXPECT_EQ(Stored("MarkWeight"), "MarkWeight025");
}

TEST_F(PDFSettingsPanelTest, OptionalControlsHide) {
  fPanel->ShowSlugArea(false);
  fPanel->ShowPrintSpreads(false);
  fPanel->ShowMarkWeight(false);
  EXPECT_TRUE(Box("Include Slug Area (For Bleed)")->isHidden());
  EXPECT_TRUE(Box("Print Spreads")->isHidden());
  EXPECT_TRUE(Weight()->isHidden());
  EXPECT_TRUE(fPanel->findChild<QWidget*>("mWeightLabel")->isHidden());
}

}  // namespace
