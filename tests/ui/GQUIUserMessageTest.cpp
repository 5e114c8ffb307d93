// The toolkit's and the plug-in's presenters: message boxes found and answered by a timer (title, text,
// icon, buttons, default, placement), the answers, the alert dialog's states and InformOnce, the password
// and file dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <fstream>
#include <functional>
#include <string>

#include "core/files/GFileTypes.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/RecordingUserMessage.h"
#include "tests/support/UIFixture.h"
#include "tests/support/WidgetPictures.h"
#include "ui/GCSPUUserMessage.h"
#include "ui/GQUIApplication.h"
#include "ui/GQUICreatePasswordDialog.h"
#include "ui/GQUIPrefAlertDialogBase.h"
#include "ui/GQUIUserMessage.h"

namespace {

// What a message box showed.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  bool quitsOnClose = true;
  QPoint position;
  QSize frameSize;
};

// An answer that notes what the box showed and then clicks the button (NoButton: closes the box).
ModalAnswers::Answer NoteAndPress(SeenBox& seen, QMessageBox::StandardButton button, const QString& picture = {}) {
  return [&seen, button, picture](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
            box->standardButton(box->defaultButton()), box->testAttribute(Qt::WA_QuitOnClose),
            box->frameGeometry().topLeft(), box->frameGeometry().size()};
    if (!picture.isEmpty()) SaveWidgetPicture(box, picture);
    if (button == QMessageBox::NoButton) {
      box->close();
    } else {
      box->button(button)->click();
    }
  };
}

QPoint CentreFor(const QSize& frame) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  return {screen.left() + screen.width() / 2 - frame.width() / 2, screen.top() + screen.height() / 2 - frame.height() / 2};
}

class PresenterTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
  }
};

TEST_F(PresenterTest, TheToolkitsBoxesShowTheMessageWithTheirIconButtonsAndDefaultCentred) {
  GQUIUserMessage presenter;
  const struct {
    const char* operation;
    std::function<GUserAnswer()> call;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
  } cases[] = {
      {"Inform", [&] { presenter.Inform("Title", "Text"); return GUserAnswer::kAccepted; }, QMessageBox::Information,
       QMessageBox::Ok, QMessageBox::Ok},
      {"ReportError", [&] { presenter.ReportError("Title", "Text"); return GUserAnswer::kAccepted; },
       QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok},
      {"Confirm", [&] { return presenter.Confirm("Title", "Text"); }, QMessageBox::Warning,
       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok},
      {"AskYesNo", [&] { return presenter.AskYesNo("Title", "Text"); }, QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.operation);
    SeenBox seen;
    GUserAnswer answer;
    {
      ModalAnswers answers({NoteAndPress(seen, each.defaultButton, QStringLiteral("MessageBox") + each.operation)});
      answer = each.call();
    }
    EXPECT_EQ(answer, GUserAnswer::kAccepted);
    EXPECT_EQ(seen.title, "Title");
    EXPECT_EQ(seen.text, "Text");
    EXPECT_EQ(seen.icon, each.icon);
    EXPECT_EQ(seen.buttons, each.buttons);
    EXPECT_EQ(seen.defaultButton, each.defaultButton);
    EXPECT_FALSE(seen.quitsOnClose);
    EXPECT_EQ(seen.position, CentreFor(seen.frameSize));
  }
}

TEST_F(PresenterTest, QuestionsAreAcceptedOnlyByTheirFirstButton) {
  GQUIUserMessage toolkit;
  GCSPUUserMessage plugin;
  const struct {
    const char* question;
    std::function<GUserAnswer()> ask;
    QMessageBox::StandardButton press;
    GUserAnswer answer;
  } cases[] = {
      {"toolkit Confirm, OK", [&] { return toolkit.Confirm("T", "X"); }, QMessageBox::Ok, GUserAnswer::kAccepted},
      {"toolkit Confirm, Cancel", [&] { return toolkit.Confirm("T", "X"); }, QMessageBox::Cancel,
       GUserAnswer::kNotAccepted},
      {"toolkit Confirm, closed", [&] { return toolkit.Confirm("T", "X"); }, QMessageBox::NoButton,
       GUserAnswer::kNotAccepted},
      {"toolkit AskYesNo, No", [&] { return toolkit.AskYesNo("T", "X"); }, QMessageBox::No, GUserAnswer::kNotAccepted},
      {"toolkit ConfirmAlt, OK", [&] { return toolkit.ConfirmAlt("T", "X"); }, QMessageBox::Ok,
       GUserAnswer::kAccepted},
      {"plug-in Confirm, OK", [&] { return plugin.Confirm("T", "X"); }, QMessageBox::Ok, GUserAnswer::kAccepted},
      {"plug-in Confirm, Cancel", [&] { return plugin.Confirm("T", "X"); }, QMessageBox::Cancel,
       GUserAnswer::kNotAccepted},
      {"plug-in Confirm, closed", [&] { return plugin.Confirm("T", "X"); }, QMessageBox::NoButton,
       GUserAnswer::kNotAccepted},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.question);
    SeenBox seen;
    ModalAnswers answers({NoteAndPress(seen, each.press)});
    EXPECT_EQ(each.ask(), each.answer);
  }
}

TEST_F(PresenterTest, ConfirmAltAsksTheCurrentPresenter) {
  ScopedRecordingUserMessage recorder;
  recorder->answer = GUserAnswer::kNotAccepted;
  GQUIUserMessage toolkit;
  EXPECT_EQ(toolkit.ConfirmAlt("Title", "Text"), GUserAnswer::kNotAccepted);
  ASSERT_EQ(recorder->messages.size(), 1u);
  EXPECT_EQ(recorder->messages[0].operation, "Confirm");
}

TEST_F(PresenterTest, ThePluginsBoxesAreQtsStandardBoxesThatDoNotQuitTheApplication) {
  GCSPUUserMessage presenter;
  const struct {
    const char* operation;
    std::function<void()> call;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
  } cases[] = {
      {"Inform", [&] { presenter.Inform("Title", "Text"); }, QMessageBox::Information, QMessageBox::Ok},
      {"ReportError", [&] { presenter.ReportError("Title", "Text"); }, QMessageBox::Critical, QMessageBox::Ok},
      {"Confirm", [&] { presenter.Confirm("Title", "Text"); }, QMessageBox::Warning,
       QMessageBox::Ok | QMessageBox::Cancel},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.operation);
    SeenBox seen;
    {
      ModalAnswers answers({NoteAndPress(seen, QMessageBox::Ok)});
      each.call();
    }
    EXPECT_EQ(seen.title, "Title");
    EXPECT_EQ(seen.text, "Text");
    EXPECT_EQ(seen.icon, each.icon);
    EXPECT_EQ(seen.buttons, each.buttons);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Ok);
    EXPECT_FALSE(seen.quitsOnClose);
  }
  EXPECT_FALSE(presenter.AskYesNo("Title", "Text") == GUserAnswer::kAccepted);  // the base's answer, no box
}

// A box comes up centred on its owner while the owner is shown; under a host window that is not shown (the
// host's window the plug-in cannot embed in) it comes up centred on the screen, not over that window's
// corner. While it waits for the user the cursor is the arrow, whatever busy cursor the caller set.
TEST_F(PresenterTest, BoxesAreCentredOnAShownOwnerOrElseOnTheScreenAndShowTheArrow) {
  SetHostWindowProvider([]() -> HWND { return nullptr; });  // a host window that shows nothing of the plug-in's
  GQUIUserMessage toolkit;
  GCSPUUserMessage plugin;
  QDialog owner;
  owner.setWindowTitle("Owner");
  owner.setGeometry(420, 260, 360, 300);
  const struct {
    const char* presenter;
    GUserMessage* call;
    bool ownerShown;
  } cases[] = {
      {"toolkit, no owner shown", &toolkit, false},
      {"plug-in, no owner shown", &plugin, false},
      {"toolkit over the owner", &toolkit, true},
      {"plug-in over the owner", &plugin, true},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.presenter);
    if (each.ownerShown) {
      owner.show();
      owner.activateWindow();
      ASSERT_TRUE(WaitUntilActive(&owner));
    }
    SeenBox seen;
    Qt::CursorShape cursor = Qt::WaitCursor;
    QWidget* parent = nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
      const auto press = NoteAndPress(seen, QMessageBox::Ok,
                                      each.ownerShown ? QStringLiteral("MessageBoxOverItsOwner") : QString());
      ModalAnswers answers({[&](QWidget* modal) {
        cursor = QApplication::overrideCursor() != nullptr ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        parent = modal->parentWidget();
        press(modal);
      }});
      each.call->ReportError("Title", "Text");
    }
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(cursor, Qt::ArrowCursor);
    if (each.ownerShown) {
      EXPECT_EQ(parent, &owner);
      const QRect area = owner.frameGeometry();
      EXPECT_EQ(seen.position, QPoint(area.left() + area.width() / 2 - seen.frameSize.width() / 2,
                                      area.top() + area.height() / 2 - seen.frameSize.height() / 2));
    } else {
      EXPECT_EQ(seen.position, CentreFor(seen.frameSize));
    }
    owner.hide();
  }
}

// The alert dialog as a test sees it.
struct SeenAlert {
  QString title;
  QString text;
  QString checkText;  // empty: no check box
  QStringList buttonTexts;
  bool warningIcon = false;
};

// Notes the alert, ticks its box when asked and presses OK or Cancel.
ModalAnswers::Answer AnswerAlert(SeenAlert& seen, bool tick, bool accept, const QString& picture = {}) {
  return [&seen, tick, accept, picture](QWidget* modal) {
    auto* dialog = qobject_cast<GQUIPrefAlertDialogBase*>(modal);
    ASSERT_NE(dialog, nullptr);
    seen.title = dialog->windowTitle();
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) seen.text = label->text();
      const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
      if (!pixmap.isNull()) {
        const QImage warning = dialog->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(40, 40).toImage();
        seen.warningIcon = pixmap.toImage() == warning;
      }
    }
    auto* check = dialog->findChild<QCheckBox*>();
    seen.checkText = check != nullptr ? check->text() : QString();
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    seen.buttonTexts.clear();
    for (QAbstractButton* button : buttons->buttons()) seen.buttonTexts << button->text();
    if (tick) check->setChecked(true);
    if (!picture.isEmpty()) SaveWidgetPicture(dialog, picture);
    buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
  };
}

TEST_F(PresenterTest, TheAlertShowsNothingOnceTheAnswerIsRemembered) {
  ModalAnswers none({});
  GTriState state = GTriState::kOKForGood;
  EXPECT_EQ(RunPrefAlert("T", "X", "", "", "Remember", true, true, true, state), kPrefAlertAccepted);
  state = GTriState::kCancelForGood;
  EXPECT_EQ(RunPrefAlert("T", "X", "", "", "Remember", true, true, true, state), kPrefAlertRejected);
  EXPECT_EQ(state, GTriState::kCancelForGood);
}

TEST_F(PresenterTest, TheAlertsAnswerDecidesTheNewState) {
  const struct {
    bool withCheckBox;
    bool tick;
    bool accept;
    bool rememberAccept;
    bool rememberReject;
    int32_t result;
    GTriState state;
  } cases[] = {
      {true, false, true, true, true, kPrefAlertAccepted, GTriState::kAskEachTime},
      {true, true, true, true, false, kPrefAlertAccepted, GTriState::kOKForGood},
      {true, true, true, false, true, kPrefAlertAccepted, GTriState::kAskEachTime},
      {true, true, false, true, true, kPrefAlertRejected, GTriState::kCancelForGood},
      {true, true, false, true, false, kPrefAlertRejected, GTriState::kAskEachTime},
      {true, false, false, true, true, kPrefAlertRejected, GTriState::kAskEachTime},
      {false, false, true, true, true, kPrefAlertAccepted, GTriState::kAskEachTime},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(testing::Message() << "box " << each.withCheckBox << ", ticked " << each.tick << ", accepted "
                                    << each.accept << ", remember " << each.rememberAccept << each.rememberReject);
    SeenAlert seen;
    GTriState state = GTriState::kAskEachTime;
    ModalAnswers answers({AnswerAlert(seen, each.tick, each.accept)});
    EXPECT_EQ(RunPrefAlert("Title", "Text", "", "", each.withCheckBox ? "Remember" : "", true, each.rememberAccept,
                           each.rememberReject, state),
              each.result);
    EXPECT_EQ(state, each.state);
    EXPECT_EQ(seen.checkText, each.withCheckBox ? "Remember" : "");
  }
}

TEST_F(PresenterTest, TheAlertShowsItsTextsIconAndButtons) {
  SeenAlert withCancel;
  SeenAlert withoutCancel;
  GTriState state = GTriState::kAskEachTime;
  {
    ModalAnswers answers({AnswerAlert(withCancel, false, true, "PrefAlertWithCancel"),
                          AnswerAlert(withoutCancel, false, true, "PrefAlert")});
    RunPrefAlert("Alert", "Something to know", "Go on", "Stop", "Remember", true, true, false, state);
    RunPrefAlert("Alert", "Something to know", "", "Stop", "", false, true, false, state);
  }
  EXPECT_EQ(withCancel.title, "Alert");
  EXPECT_EQ(withCancel.text, "Something to know");
  EXPECT_TRUE(withCancel.warningIcon);
  EXPECT_EQ(withCancel.buttonTexts, QStringList({"Go on", "Stop"}));
  EXPECT_FALSE(withoutCancel.warningIcon);  // the information icon
  EXPECT_EQ(withoutCancel.buttonTexts, QStringList({"OK"}));
}

TEST_F(PresenterTest, InformOnceRemembersATickedOKButNoCancel) {
  GQUIUserMessage presenter;
  bool dontShowAgain = false;
  SeenAlert seen;
  {
    ModalAnswers answers({AnswerAlert(seen, true, false), AnswerAlert(seen, true, true, "InformOnce")});
    EXPECT_EQ(presenter.InformOnce("Title", "Text", dontShowAgain, true), GUserAnswer::kNotAccepted);
    EXPECT_FALSE(dontShowAgain);
    EXPECT_EQ(presenter.InformOnce("Title", "Text", dontShowAgain, true), GUserAnswer::kAccepted);
    EXPECT_TRUE(dontShowAgain);
  }
  EXPECT_EQ(seen.checkText, "Don't show this message again");
  ModalAnswers none({});
  EXPECT_EQ(presenter.InformOnce("Title", "Text", dontShowAgain, true), GUserAnswer::kAccepted);
}


TEST_F(PresenterTest, PasswordsAreAskedAndANewOneMustBeTypedTheSameTwice) {
  GQUIUserMessage presenter;
  GBuffer password;
  {
    ModalAnswers answers({[](QWidget* modal) {
      auto* field = modal->findChild<QLineEdit*>();
      EXPECT_EQ(field->echoMode(), QLineEdit::Password);
      field->setText(QString::fromUtf8("s\xC3\xA9same"));
      SaveWidgetPicture(modal, "PasswordWindow");
      modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }});
    EXPECT_TRUE(presenter.AskPassword("Package", "The password of the package", password));
  }
  EXPECT_EQ(std::string(password.GetCString(), password.GetSize()), "s\xC3\xA9same");

  ScopedRecordingUserMessage recorder;
  GString newPassword;
  {
    ModalAnswers answers({[](QWidget* modal) {
      const QList<QLineEdit*> fields = modal->findChildren<QLineEdit*>();
      QTest::keyClicks(fields[0], "one");
      QTest::keyClicks(fields[1], "two");
      modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();  // refused: stays open
      EXPECT_TRUE(modal->isVisible());
      fields[1]->setText("one");
      SaveWidgetPicture(modal, "CreatePasswordDialog");
      modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }});
    EXPECT_TRUE(presenter.AskNewPassword("New", "A new password", newPassword));
  }
  EXPECT_STREQ(newPassword.GetUTF8().GetCString(), "one");
  ASSERT_EQ(recorder->messages.size(), 1u);
  EXPECT_EQ(recorder->messages[0].operation, "ReportError");
  EXPECT_EQ(recorder->messages[0].title, "Wrong confirm");
  EXPECT_EQ(recorder->messages[0].text, "Passwords do not match");

  ModalAnswers cancel({[](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); }});
  EXPECT_FALSE(presenter.AskPassword("Package", "The password", password));
  EXPECT_TRUE(password.IsEmpty());
}

TEST_F(PresenterTest, FilesAreChosenInQtsFileDialogs) {
  // Qt's windows platform shows the system's file dialog in place of Qt's own, which a test cannot answer;
  // Qt's own is the same QFileDialog with the same settings.
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
  const struct NativeDialogsAgain {
    ~NativeDialogsAgain() { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); }
  } nativeDialogsAgain;
  const std::string file = Posix("chosen.txt");
  std::ofstream(file) << "x";
  GQUIUserMessage presenter;
  GPathName chosen;
  QString filters;
  {
    ModalAnswers answers({[&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_FALSE(dialog->testAttribute(Qt::WA_QuitOnClose));
      filters = dialog->nameFilters().join(";;");
      dialog->selectFile(QString::fromStdString(file));
      static_cast<QDialog*>(dialog)->accept();
    }});
    GArray<int32_t> types;
    types.Append(kFileTypeLock);
    EXPECT_EQ(presenter.ChooseFileOfTypes("Open", types, chosen), GUserAnswer::kAccepted);
  }
  EXPECT_EQ(chosen, Path("chosen.txt"));
  EXPECT_EQ(filters, "Supported Files (*.lock);;All Files (*)");

  ModalAnswers cancel({[](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); }});
  EXPECT_EQ(presenter.ChooseFileToOpen("Open", "Text Files (*.txt)", chosen), GUserAnswer::kNotAccepted);
}

}  // namespace
