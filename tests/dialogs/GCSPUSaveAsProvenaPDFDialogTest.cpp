// The export dialog with a stand-in for the export's tool: the list of Zozurirors and the remembered choice,
// the page range and when OK is offered, the Alt "Remove" mode, the preferences it cleans when it closes, the
// legal notices; the dialog from the keyboard and for a screen reader, and what it shows while the export
// hands the job over.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "dialogs/CopyrightDialog.h"
#include "dialogs/GCSPUSaveAsProvenaPDFDialog.h"
#include "qtcore/GQUIConversions.h"
#include "settings/GPreferences.h"
#include "tests/dialogs/StandInExportTool.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/RecordingUserMessage.h"
#include "tests/support/SystemKeyboard.h"
#include "tests/support/UIFixture.h"
#include "tests/support/WidgetPictures.h"
#include "ui/GCSPUUserMessage.h"
#include "ui/GQUICollapsibleFrame.h"
#include "qtcore/GQUIConversions.h"
#include "zozuriror/registry/GPluginSettings.h"

namespace {

std::string Utf8(const GString& text) { return text.GetUTF8().GetCString(); }

class ExportDialogTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    fTool.zozurirors = {{"k-proofs", "Proofs", "ProofsFolder"}, {"k-archive", "Archive", "ArchiveFolder"}};
  }

  std::unique_ptr<GCSPUSaveAsProvenaPDFDialog> NewDialog() {
    return std::make_unique<GCSPUSaveAsProvenaPDFDialog>("Export to Zozuriror", fTool);
  }
  static QComboBox* List(QWidget* dialog) { return dialog->findChild<QComboBox*>(); }
  static QPushButton* Ok(QWidget* dialog) {
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  }
  static QLineEdit* RangeField(QWidget* dialog) { return dialog->findChild<QLineEdit*>(); }
  static QRadioButton* Radio(QWidget* dialog, const char* text) {
    for (QRadioButton* radio : dialog->findChildren<QRadioButton*>()) {
      if (radio->text() == text) return radio;
    }
    return nullptr;
  }
  static QCheckBox* CheckBox(QWidget* dialog, const char* text) {
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
      if (box->text() == text) return box;
    }
    return nullptr;
  }
  static QLabel* Label(QWidget* dialog, const char* text) {
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (label->text() == text) return label;
    }
    return nullptr;
  }
  static std::vector<std::string> Items(QComboBox* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i).toStdString());
    return items;
  }
  static std::string Remembered() {
    return Utf8(GPreferences::GetStringFrom(kPrefModuleUser, "CSPluginUI", "LastSelectedPDFSetting"));
  }
  // Alt pressed or released as the platform reports it: the key with its modifier state.
  static void PressAlt(QWidget* dialog) {
    HoldModifiersOnTheSystemsKeyboard(Qt::AltModifier);
    QTest::keyPress(dialog, Qt::Key_Alt, Qt::AltModifier);
  }
  static void ReleaseAlt(QWidget* dialog) {
    HoldModifiersOnTheSystemsKeyboard(Qt::NoModifier);
    QTest::keyRelease(dialog, Qt::Key_Alt, Qt::NoModifier);
  }

  StandInExportTool fTool;
};

TEST_F(ExportDialogTest, ListsTheDisplayNamesSortedAndSelectsTheRememberedOne) {
  fTool.zozurirors.push_back({"k-broken", "Broken", "BrokenFolder", false});
  GPreferences::SetString(kPrefModuleUser, "CSPluginUI", "LastSelectedPDFSetting", "k-proofs");
  ScopedRecordingUserMessage messages;
  auto dialog = NewDialog();
  EXPECT_EQ(Items(List(dialog.get())), (std::vector<std::string>{"Archive", "Proofs"}));
  EXPECT_EQ(List(dialog.get())->currentData().toString(), "k-proofs");
  EXPECT_EQ(fTool.selections, std::vector<std::string>{"k-proofs"});
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].title, "Export as Provena PDF Error");
  EXPECT_EQ(messages->messages[0].text,
            "PDF settings are missing for k-broken. Launch the Zozuriror manually and try again.");
  EXPECT_TRUE(Ok(dialog.get())->isEnabled());
  EXPECT_EQ(dialog->windowTitle(), "Export to Zozuriror");
  SaveWidgetPicture(dialog.get(), "ExportDialog");
}

TEST_F(ExportDialogTest, ARememberedZozurirorNoLongerListedSelectsTheFirst) {
  GPreferences::SetString(kPrefModuleUser, "CSPluginUI", "LastSelectedPDFSetting", "k-gone");
  auto dialog = NewDialog();
  EXPECT_EQ(List(dialog.get())->currentText(), "Archive");
  EXPECT_EQ(Remembered(), "k-archive");
}

TEST_F(ExportDialogTest, TheOptionsFollowTheHostAndTheZozuriror) {
  SetPluginBool(fTool.settings, kPluginUserSettings, false);
  auto dialog = NewDialog();
  EXPECT_TRUE(dialog->findChild<GQUICollapsibleFrame*>()->isHidden());
  for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
    if (box->text() == "Include File Package") {
      EXPECT_TRUE(box->isHidden());
    }
  }
  EXPECT_TRUE(Radio(dialog.get(), "All")->isChecked());
  EXPECT_FALSE(RangeField(dialog.get())->isEnabled());

  SetPluginBool(fTool.settings, kPluginUserSettings, true);
  fTool.options.clear();
  auto other = NewDialog();
  EXPECT_FALSE(other->findChild<GQUICollapsibleFrame*>()->isHidden());
  EXPECT_FALSE(Radio(other.get(), "Range:")->isEnabled());
}

// While "Range:" is chosen, OK waits for a complete range: text that can still become one can be typed,
// text that never can is refused.
TEST_F(ExportDialogTest, TheRangeFieldTakesRangesAndOkWaitsForACompleteOne) {
  const struct {
    const char* typed;
    const char* shown;
    bool okEnabled;
  } cases[] = {
      {"1-5,8,11-13", "1-5,8,11-13", true}, {"3", "3", true},   {"1-", "1-", false}, {"", "", false},
      {"1,", "1,", false},                  {",2", "2", true},  {"1,,2", "1,2", true}, {"abc", "", false},
      {"5-3", "5-3", false},                {"0", "0", false},  {"2-2", "2-2", true},
  };
  auto dialog = NewDialog();
  Radio(dialog.get(), "Range:")->click();
  EXPECT_TRUE(RangeField(dialog.get())->isEnabled());
  for (const auto& c : cases) {
    RangeField(dialog.get())->clear();
    QTest::keyClicks(RangeField(dialog.get()), c.typed);
    EXPECT_EQ(RangeField(dialog.get())->text().toStdString(), c.shown) << c.typed;
    EXPECT_EQ(Ok(dialog.get())->isEnabled(), c.okEnabled) << c.typed;
  }
  Radio(dialog.get(), "All")->click();
  EXPECT_TRUE(Ok(dialog.get())->isEnabled());
}

TEST_F(ExportDialogTest, OkExportsTheChosenPagesAndSettings) {
  SetPluginBool(fTool.settings, kPluginUserSettings, true);
  auto dialog = NewDialog();
  ModalAnswers answers({[](QWidget* modal) {
    Radio(modal, "Range:")->click();
    QTest::keyClicks(RangeField(modal), "1-2,4");
    QTest::mouseClick(Ok(modal), Qt::LeftButton);
  }});
  EXPECT_EQ(dialog->exec(), QDialog::Accepted);
  EXPECT_EQ(fTool.saveCount, 1);
  EXPECT_TRUE(fTool.rangeSet);
  EXPECT_EQ(fTool.pageRange, "1-2,4");
  EXPECT_EQ(Utf8(fTool.settings.GetValue(kPluginSettingsSection, "BleedChoice")), "BleedNotSet");
  EXPECT_EQ(Utf8(fTool.settings.GetValue(kPluginSettingsSection, "IncludeFilePackage")), "false");
}

TEST_F(ExportDialogTest, CancelExportsNothing) {
  auto dialog = NewDialog();
  ModalAnswers answers({[](QWidget* modal) {
    QTest::mouseClick(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  }});
  EXPECT_EQ(dialog->exec(), QDialog::Rejected);
  EXPECT_EQ(fTool.saveCount, 0);
}

TEST_F(ExportDialogTest, AltTurnsOkIntoRemoveUntilItIsReleased) {
  auto dialog = NewDialog();
  PressAlt(dialog.get());
  EXPECT_EQ(Ok(dialog.get())->text(), "Remove");
  ReleaseAlt(dialog.get());
  EXPECT_EQ(Ok(dialog.get())->text(), "OK");
}

TEST_F(ExportDialogTest, RemovingTakesTheSelectedZozurirorAndEndsTheMode) {
  ScopedRecordingUserMessage messages;
  auto dialog = NewDialog();
  ModalAnswers answers({[](QWidget* modal) {
    PressAlt(modal);
    Ok(modal)->click();
    // A second click without a new Alt press removes nothing.
    EXPECT_EQ(Ok(modal)->text(), "OK");
    EXPECT_EQ(Items(List(modal)), std::vector<std::string>{"Proofs"});
    static_cast<QDialog*>(modal)->reject();
  }});
  EXPECT_EQ(dialog->exec(), QDialog::Rejected);
  EXPECT_EQ(fTool.zozurirors.size(), 1u);
  EXPECT_EQ(fTool.saveCount, 0);
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(ExportDialogTest, RemovingTheLastZozurirorLeavesNothingToExport) {
  fTool.zozurirors.resize(1);
  auto dialog = NewDialog();
  PressAlt(dialog.get());
  Ok(dialog.get())->click();
  ReleaseAlt(dialog.get());
  EXPECT_EQ(List(dialog.get())->count(), 0);
  EXPECT_NE(Label(dialog.get(), "No PDF Settings found"), nullptr);
  EXPECT_FALSE(Ok(dialog.get())->isEnabled());
  EXPECT_EQ(Remembered(), "");
}

// The mode outlives an Alt release the dialog never sees: such a click removes nothing.
TEST_F(ExportDialogTest, AStaleRemoveModeRemovesNothing) {
  auto dialog = NewDialog();
  PressAlt(dialog.get());
  HoldModifiersOnTheSystemsKeyboard(Qt::NoModifier);  // Alt let go in another window
  QTest::keyClick(dialog.get(), Qt::Key_A);           // the keyboard's state now: no Alt
  ASSERT_EQ(Ok(dialog.get())->text(), "Remove");
  Ok(dialog.get())->click();
  EXPECT_EQ(fTool.zozurirors.size(), 2u);
  EXPECT_EQ(Ok(dialog.get())->text(), "OK");

  PressAlt(dialog.get());
  QEvent deactivation(QEvent::ActivationChange);
  QApplication::sendEvent(dialog.get(), &deactivation);
  EXPECT_EQ(Ok(dialog.get())->text(), "OK");
}

TEST_F(ExportDialogTest, ARefusedRemovalLeavesTheList) {
  fTool.refuseRemoval = true;
  ScopedRecordingUserMessage messages;
  auto dialog = NewDialog();
  PressAlt(dialog.get());
  Ok(dialog.get())->click();
  EXPECT_EQ(Items(List(dialog.get())), (std::vector<std::string>{"Archive", "Proofs"}));
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0].title, "Export as Provena PDF error");
  EXPECT_EQ(messages->messages[0].text, "Unable to remove selected PDF setting.");
}

// Closing forgets the box states of settings folders no longer listed, and only them: a section of that
// name keeps its other settings.
TEST_F(ExportDialogTest, ClosingForgetsTheBoxStatesOfUnlistedFolders) {
  GPreferences::SetString(kPrefModuleUser, "General", "UnitV3", "2");
  for (const char* section : {"General", "ProofsFolder", "GoneFolder"}) {
    GPreferences::SetBool(kPrefModuleUser, section, "IncludeFilePackageChecked", true);
  }
  auto dialog = NewDialog();
  dialog->reject();
  EXPECT_EQ(Utf8(GPreferences::GetStringFrom(kPrefModuleUser, "General", "UnitV3")), "2");
  EXPECT_FALSE(GPreferences::HasKeyIn(kPrefModuleUser, "General", "IncludeFilePackageChecked"));
  EXPECT_FALSE(GPreferences::HasKeyIn(kPrefModuleUser, "GoneFolder", "IncludeFilePackageChecked"));
  EXPECT_TRUE(GPreferences::HasKeyIn(kPrefModuleUser, "ProofsFolder", "IncludeFilePackageChecked"));
}

TEST_F(ExportDialogTest, TheNoticesButtonOpensOneNoticesDialog) {
  auto dialog = NewDialog();
  QPushButton* notices = nullptr;
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (button->text() == QString(QChar(0x00A9))) notices = button;
  }
  ASSERT_NE(notices, nullptr);
  EXPECT_EQ(notices->toolTip(), "Copyrights");
  const auto done = [](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), "Copyrights");
    static_cast<QDialog*>(modal)->accept();
  };
  // The same dialog comes up again, so each click gets answers of its own.
  for (int click = 0; click < 2; ++click) {
    ModalAnswers answers({done});
    notices->click();
  }
  EXPECT_EQ(dialog->findChildren<CopyrightDialog*>().size(), 1);
}

// A damaged registry: a notice under the list names the file, says that Zozurirors may be missing and how to
// get them back; the box states of Zozurirors that are only missing stay when the dialog closes.
TEST_F(ExportDialogTest, ADamagedRegistryIsNoticedUnderTheList) {
  const char kNotice[] =
      "The Zozuriror registry file Z:\\home\\TalvaroPrinterProcessor.prefs is damaged: some Zozurirors may be "
      "missing from the list. Publish them again from the Zozuriror application.";
  auto whole = NewDialog();
  EXPECT_EQ(Label(whole.get(), kNotice), nullptr);

  GPreferences::SetString(kPrefModuleUser, "MissingFolder", "IncludeFilePackageChecked", "true");
  fTool.damagedRegistry = "Z:\\home\\TalvaroPrinterProcessor.prefs";
  auto dialog = NewDialog();
  dialog->show();
  QLabel* notice = Label(dialog.get(), kNotice);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(Items(List(dialog.get())), (std::vector<std::string>{"Archive", "Proofs"}));
  SaveWidgetPicture(dialog.get(), "ExportDialogDamagedRegistry");
  dialog->reject();
  EXPECT_TRUE(GPreferences::HasKeyIn(kPrefModuleUser, "MissingFolder", "IncludeFilePackageChecked"));
}

// The dialog from the keyboard, shown and active as the user meets it.
class ExportDialogKeyboardTest : public ExportDialogTest {
 protected:
  void SetUp() override {
    ExportDialogTest::SetUp();
    SetPluginBool(fTool.settings, kPluginUserSettings, true);  // the Options frame is offered
    fDialog = NewDialog();
    fDialog->show();

    fDialog->activateWindow();
    ASSERT_TRUE(WaitUntilActive(fDialog.get()));
  }

  // A key as the platform delivers it: to the widget that has the focus.
  static void Press(Qt::Key key, Qt::KeyboardModifiers held = Qt::NoModifier, const QString& text = {}) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::sendKeyEvent(QTest::Press, focus, key, text, held);
  }
  static void Release(Qt::Key key, Qt::KeyboardModifiers held = Qt::NoModifier, const QString& text = {}) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::sendKeyEvent(QTest::Release, focus, key, text, held);
  }
  static void Click(Qt::Key key, Qt::KeyboardModifiers held = Qt::NoModifier, const QString& text = {}) {
    Press(key, held, text);
    Release(key, held, text);
  }
  // What a screen reader names the widget.
  static std::string AccessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name).toStdString() : std::string();
  }

  std::unique_ptr<GCSPUSaveAsProvenaPDFDialog> fDialog;
};

// The focus is shown on the list when the dialog opens, and Tab goes through the controls in the order of the
// layout, the dialog itself no stop of it.
TEST_F(ExportDialogKeyboardTest, OpensWithTheFocusShownOnTheListAndTabsInLayoutOrder) {
  EXPECT_EQ(QApplication::focusWidget(), List(fDialog.get()));
  EXPECT_TRUE(fDialog->testAttribute(Qt::WA_KeyboardFocusChange));
  SaveWidgetPicture(fDialog.get(), "ExportDialogFirstFocus");
  // The stops after the list, once round; the page choice is one stop, its checked button, as in Windows.
  const auto tabRound = [this] {
    std::vector<std::string> stops;
    List(fDialog.get())->setFocus(Qt::TabFocusReason);
    for (int tab = 0; tab < 12; ++tab) {
      Click(Qt::Key_Tab);
      QWidget* focus = QApplication::focusWidget();
      if (focus == List(fDialog.get())) break;
      stops.push_back(focus == fDialog.get() ? "the dialog itself" : AccessibleName(focus));
    }
    return stops;
  };
  EXPECT_EQ(tabRound(), (std::vector<std::string>{"All", "Options", "Copyrights", "OK", "Cancel"}));
  Radio(fDialog.get(), "Range:")->click();
  QTest::keyClicks(RangeField(fDialog.get()), "2");
  EXPECT_EQ(tabRound(), (std::vector<std::string>{"Range:", "Page range", "Options", "Copyrights", "OK", "Cancel"}));
}

// "Range:" puts the focus in its field, which then keeps it through the modifier keys, and the field's
// editing keys work: Shift for "-", Ctrl+A, Shift with the arrows.
TEST_F(ExportDialogKeyboardTest, RangeGivesItsFieldTheFocusAndModifiersLeaveItThere) {
  QLineEdit* field = RangeField(fDialog.get());
  QTest::mouseClick(Radio(fDialog.get(), "Range:"), Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), field);

  Click(Qt::Key_1, Qt::NoModifier, "1");
  Press(Qt::Key_Shift, Qt::ShiftModifier);
  Click(Qt::Key_Minus, Qt::ShiftModifier, "-");
  Release(Qt::Key_Shift);
  EXPECT_EQ(field->text().toStdString(), "1-");
  Press(Qt::Key_Control, Qt::ControlModifier);
  Click(Qt::Key_A, Qt::ControlModifier);
  Release(Qt::Key_Control);
  EXPECT_EQ(field->selectedText().toStdString(), "1-");
  Click(Qt::Key_3, Qt::NoModifier, "3");
  Press(Qt::Key_Shift, Qt::ShiftModifier);
  Click(Qt::Key_Left, Qt::ShiftModifier);
  Release(Qt::Key_Shift);
  EXPECT_EQ(field->text().toStdString(), "3");
  EXPECT_EQ(field->selectedText().toStdString(), "3");
  Press(Qt::Key_Alt, Qt::AltModifier);
  Release(Qt::Key_Alt);
  EXPECT_EQ(QApplication::focusWidget(), field);

  // Clicking "Range:" again selects what the field holds, for the next pages to replace it.
  QTest::mouseClick(Radio(fDialog.get(), "Range:"), Qt::LeftButton);
  EXPECT_EQ(field->selectedText().toStdString(), "3");
  SaveWidgetPicture(fDialog.get(), "ExportDialogRangeTyped");
}

// Under the field the dialog says why OK is off, and says nothing when the range can be exported or all
// pages are chosen.
TEST_F(ExportDialogKeyboardTest, TheReasonOkIsOffShowsBesideTheField) {
  const struct {
    const char* typed;
    const char* reason;
  } cases[] = {
      {"", "Enter the pages"},     {"1-", "Unfinished range"}, {"1,", "Unfinished range"},
      {"0", "Pages start at 1"},   {"2-0", "Pages start at 1"}, {"5-3", "Range 5-3 is reversed"},
      {"1-5,8,11-13", ""},         {"3", ""},
  };
  Radio(fDialog.get(), "Range:")->click();
  QLineEdit* field = RangeField(fDialog.get());
  fDialog->layout()->activate();
  const QSize shownSize = fDialog->size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    field->clear();
    QTest::keyClicks(field, c.typed);
    QLabel* reason = Label(fDialog.get(), c.reason);
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_EQ(Ok(fDialog.get())->isEnabled(), std::string(c.reason).empty());
    EXPECT_EQ(field->accessibleDescription().toStdString(), c.reason);
    // Next to the field, under it.
    EXPECT_EQ(reason->geometry().left(), field->geometry().left());
    EXPECT_GE(reason->geometry().top(), field->geometry().bottom());
    fDialog->layout()->activate();
    EXPECT_EQ(fDialog->size(), shownSize);  // the dialog keeps its size
    if (std::string(c.typed) == "5-3") SaveWidgetPicture(fDialog.get(), "ExportDialogRangeReversed");
  }
  Radio(fDialog.get(), "All")->click();
  EXPECT_EQ(Label(fDialog.get(), "Range 5-3 is reversed"), nullptr);
}

// Every control the user can reach has a name for a screen reader and for the host's dialog script, the
// Options frame's "+" and the panel's fields too.
TEST_F(ExportDialogKeyboardTest, EveryControlHasAnAccessibleName) {
  fDialog->findChild<GQUICollapsibleFrame*>()->DisclosableButtonClicked();
  std::vector<std::string> unnamed;
  int named = 0;
  for (QWidget* control : fDialog->findChildren<QWidget*>()) {
    if (!control->isVisible() || control->focusPolicy() == Qt::NoFocus || control->focusProxy() != nullptr) continue;
    // The inner field of a spin box or list belongs to it.
    if (qobject_cast<QLineEdit*>(control) != nullptr && control != RangeField(fDialog.get())) continue;
    if (AccessibleName(control).empty()) {
      unnamed.push_back(control->metaObject()->className());
    } else {
      ++named;
    }
  }
  EXPECT_EQ(unnamed, std::vector<std::string>{});
  EXPECT_GT(named, 10);
  EXPECT_EQ(AccessibleName(RangeField(fDialog.get())), "Page range");
  SaveWidgetPicture(fDialog.get(), "ExportDialogOptionsOpen");
}

// Pages the document does not have: after the message, which comes up over the dialog, the dialog stays up,
// enabled again, with the user's choices as they were and the range selected in its field, so that the pages
// typed next replace it; OK then exports the corrected range.
TEST_F(ExportDialogKeyboardTest, ARefusedPageRangeKeepsTheDialogAndItsChoicesForTheRangeToBeCorrected) {
  SetUserMessage(new GCSPUUserMessage);
  fTool.options.insert(kOptionIncludeFilePackage);
  fDialog.reset();  // the fixture's, made without the box
  fDialog = NewDialog();
  fDialog->show();
  fDialog->activateWindow();
  ASSERT_TRUE(WaitUntilActive(fDialog.get()));
  fTool.outcomes = {GCSPUExportOutcome::kPageRangeRefused};
  QWidget* boxOwner = nullptr;
  fTool.onSaveAs = [&] {
    if (fTool.saveCount > 1) return;
    ModalAnswers answers({[&](QWidget* box) {
      boxOwner = box->parentWidget();
      static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    }});
    GetUserMessage()->ReportError("Export to Zozuriror error", "The document has no pages \"9\".");
  };
  ModalAnswers answers({[&](QWidget* modal) {
    QComboBox* list = List(modal);
    list->setCurrentIndex(list->findText("Archive"));
    CheckBox(modal, "Include File Package")->click();
    modal->findChild<GQUICollapsibleFrame*>()->DisclosableButtonClicked();
    CheckBox(modal, "Crop")->click();
    QTest::mouseClick(Radio(modal, "Range:"), Qt::LeftButton);
    Click(Qt::Key_9, Qt::NoModifier, "9");
    QTest::mouseClick(Ok(modal), Qt::LeftButton);

    EXPECT_EQ(fTool.saveCount, 1);
    EXPECT_EQ(boxOwner, modal);
    EXPECT_TRUE(modal->isVisible());
    EXPECT_TRUE(WaitUntilActive(modal));
    QLineEdit* field = RangeField(modal);
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->selectedText().toStdString(), "9");
    EXPECT_TRUE(Radio(modal, "Range:")->isChecked());
    EXPECT_TRUE(Ok(modal)->isEnabled());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(list->currentText().toStdString(), "Archive");
    EXPECT_TRUE(CheckBox(modal, "Include File Package")->isChecked());
    EXPECT_TRUE(modal->findChild<GQUICollapsibleFrame*>()->IsExpanded());
    EXPECT_TRUE(CheckBox(modal, "Crop")->isEnabled());
    EXPECT_TRUE(CheckBox(modal, "Crop")->isChecked());
    EXPECT_EQ(Label(modal, "Handing the job to the Zozuriror application\u2026"), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SaveWidgetPicture(modal, "ExportDialogRangeRefused");

    Click(Qt::Key_1, Qt::NoModifier, "1");
    QTest::mouseClick(Ok(modal), Qt::LeftButton);
  }});
  EXPECT_EQ(fDialog->exec(), QDialog::Accepted);
  EXPECT_EQ(fTool.saveCount, 2);
  EXPECT_EQ(fTool.pageRange, "1");
  EXPECT_EQ(fTool.selections.back(), "k-archive");
  EXPECT_TRUE(GetPluginBool(fTool.settings, kPluginIncludeFilePackage));
  EXPECT_TRUE(GetPluginBool(fTool.settings, kPluginTrim));
}

// Any other failure ends the dialog once its message was answered: nothing in the dialog mends it.
TEST_F(ExportDialogTest, AnExportThatFailsOtherwiseClosesTheDialog) {
  fTool.outcomes = {GCSPUExportOutcome::kFailed};
  auto dialog = NewDialog();
  ModalAnswers answers({[](QWidget* modal) { QTest::mouseClick(Ok(modal), Qt::LeftButton); }});
  EXPECT_EQ(dialog->exec(), QDialog::Accepted);
  EXPECT_EQ(fTool.saveCount, 1);
}

// The dialog's size is fixed: no minimise or maximise button, no size grip.
TEST_F(ExportDialogKeyboardTest, TheFixedSizeDialogOffersNoResizing) {
  const Qt::WindowFlags flags = fDialog->windowFlags();
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags & Qt::MSWindowsFixedSizeDialogHint);
  EXPECT_FALSE(fDialog->isSizeGripEnabled());
  EXPECT_EQ(fDialog->minimumSize(), fDialog->maximumSize());
}

// From OK until the export has ended the dialog stays up, disabled, says what it does and shows the wait
// cursor; a message of the export (a job left waiting) comes up over the dialog with the arrow cursor.
TEST_F(ExportDialogKeyboardTest, DuringTheHandOffTheDialogShowsThatTheExportRuns) {
  SetUserMessage(new GCSPUUserMessage);
  bool shown = false;
  bool okEnabled = true;
  bool listEnabled = true;
  Qt::CursorShape cursor = Qt::ArrowCursor;
  Qt::CursorShape cursorOverTheBox = Qt::WaitCursor;
  QWidget* boxOwner = nullptr;
  QPoint boxCentre;
  fTool.onSaveAs = [&] {
    shown = fDialog->isVisible();
    okEnabled = Ok(fDialog.get())->isEnabled();
    listEnabled = List(fDialog.get())->isEnabled();
    cursor = QApplication::overrideCursor() != nullptr ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    EXPECT_NE(Label(fDialog.get(), "Handing the job to the Zozuriror application\u2026"), nullptr);
    SaveWidgetPicture(fDialog.get(), "ExportDialogHandingOff");
    ModalAnswers answers({[&](QWidget* box) {
      boxOwner = box->parentWidget();
      boxCentre = box->frameGeometry().center();
      cursorOverTheBox = QApplication::overrideCursor()->shape();
      SaveWidgetPicture(box, "ExportDialogJobLeftWaiting");
      static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    }});
    GetUserMessage()->ReportError("Export to Zozuriror error", "The job waits for Proofs.");
  };
  // exec() shows the dialog anew; the user's click finds it active again.
  ModalAnswers answers({[](QWidget* modal) {
    ASSERT_TRUE(WaitUntilActive(modal));
    QTest::mouseClick(Ok(modal), Qt::LeftButton);
  }});
  EXPECT_EQ(fDialog->exec(), QDialog::Accepted);
  EXPECT_EQ(fTool.saveCount, 1);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(okEnabled);
  EXPECT_FALSE(listEnabled);
  EXPECT_EQ(cursor, Qt::WaitCursor);
  EXPECT_EQ(boxOwner, fDialog.get());
  EXPECT_LE((boxCentre - fDialog->frameGeometry().center()).manhattanLength(), 2);
  EXPECT_EQ(cursorOverTheBox, Qt::ArrowCursor);
  EXPECT_FALSE(fDialog->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
