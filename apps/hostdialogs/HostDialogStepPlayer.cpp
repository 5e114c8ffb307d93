#include "apps/hostdialogs/HostDialogStepPlayer.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "apps/host/HostCallLog.h"

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

// The widgets of a kind that the user sees in the window itself (not in a window it owns).
template <class Widget>
QList<Widget*> ShownWidgets(QWidget* window) {
  QList<Widget*> shown;
  for (Widget* widget : window->findChildren<Widget*>()) {
    if (widget->window() == window && widget->isVisible()) shown.append(widget);
  }
  return shown;
}

QString ShownButtonTexts(QWidget* window) {
  QStringList texts;
  for (QAbstractButton* button : ShownWidgets<QAbstractButton>(window)) {
    texts.append(QLatin1Char('"') + HostDialogStepPlayer::ShownText(button) + QLatin1Char('"'));
  }
  return texts.isEmpty() ? QStringLiteral("none") : texts.join(QStringLiteral(", "));
}

// The modifier keys held as the system's keyboard state: Qt's windows platform asks the system for it
// (GetKeyState), and a simulated key event does not reach the system. The thread's state is the one asked.
void HoldModifiersOnTheSystemsKeyboard(Qt::KeyboardModifiers held) {
#ifdef _WIN32
  BYTE keys[256];
  if (!GetKeyboardState(keys)) return;
  keys[VK_MENU] = (held & Qt::AltModifier) ? 0x80 : 0;  // the high bit: the key is down
  keys[VK_SHIFT] = (held & Qt::ShiftModifier) ? 0x80 : 0;
  keys[VK_CONTROL] = (held & Qt::ControlModifier) ? 0x80 : 0;
  SetKeyboardState(keys);
#else
  (void)held;  // the offscreen platform takes the keyboard's state from the key events themselves
#endif
}

// A key as the platform delivers it, a press or a release with the modifiers held: the application then
// also knows the keyboard's state from it.
void SendKey(QWidget* receiver, bool press, Qt::Key key, Qt::KeyboardModifiers held, const QString& text = {}) {
  HoldModifiersOnTheSystemsKeyboard(held);
  QTest::simulateEvent(receiver, press, key, held, text, false);
}

// The text fields the user types into: line edits that are not the inner field of a spin box or list.
bool IsPlainTextField(const QLineEdit* field) {
  return qobject_cast<QAbstractSpinBox*>(field->parentWidget()) == nullptr &&
         qobject_cast<QComboBox*>(field->parentWidget()) == nullptr;
}

// The focus as a click of the mouse gives it, to a control that takes it so.
void TakeClickFocus(QWidget* control) {
  if (control->focusPolicy() & Qt::ClickFocus) control->setFocus(Qt::MouseFocusReason);
}

}  // namespace

QString HostDialogStepPlayer::ShownText(const QAbstractButton* button) {
  QString text = button->text();
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) text.remove(i, 1);  // "&&" stands for one '&', which stays
  }
  return text;
}

bool HostDialogStepPlayer::Play(const HostDialogStep& step, QWidget* window, std::string* outcome) {
  outcome->clear();
  const QString text = QString::fromStdString(step.fText);
  switch (step.fAction) {
    case HostDialogStep::Action::kPick: return Pick(text, window, outcome);
    case HostDialogStep::Action::kClick: return Click(text, window, outcome);
    case HostDialogStep::Action::kType: return Type(text, window, outcome);
    case HostDialogStep::Action::kHold: return HoldAlt(window, outcome);
    case HostDialogStep::Action::kRelease: return ReleaseAlt(window, outcome);
    case HostDialogStep::Action::kAnswer:
      if (qobject_cast<QMessageBox*>(window) == nullptr) {
        *outcome = "the window " + Quote(Utf8(window->windowTitle())) + " is not a message box";
        return false;
      }
      return Click(text, window, outcome);
  }
  return false;
}

bool HostDialogStepPlayer::Pick(const QString& text, QWidget* window, std::string* outcome) {
  QStringList offered;
  for (QComboBox* list : ShownWidgets<QComboBox>(window)) {
    const int index = list->findText(text, Qt::MatchExactly);
    if (index < 0) {
      for (int i = 0; i < list->count(); ++i) offered.append(QLatin1Char('"') + list->itemText(i) + QLatin1Char('"'));
      continue;
    }
    if (!list->isEnabled()) {
      *outcome = "the list that offers it is disabled";
      return false;
    }
    // As a choice in the list's pop-up ends: the list's current item changes.
    list->setCurrentIndex(index);
    return true;
  }
  *outcome = "no list of the window offers it; offered: " +
             Utf8(offered.isEmpty() ? QStringLiteral("nothing") : offered.join(QStringLiteral(", ")));
  return false;
}

bool HostDialogStepPlayer::Click(const QString& text, QWidget* window, std::string* outcome) {
  for (QAbstractButton* button : ShownWidgets<QAbstractButton>(window)) {
    if (ShownText(button) != text && button->toolTip() != text && button->accessibleName() != text) continue;
    if (!button->isEnabled()) {
      *outcome = "the button is disabled";
      return false;
    }
    // The press takes the focus, the release clicks: what the click does with the focus comes last.
    TakeClickFocus(button);
    button->click();
    return true;
  }
  for (QWidget* control : ShownWidgets<QWidget>(window)) {
    if (control->accessibleName() != text) continue;
    if (!control->isEnabled()) {
      *outcome = "the control is disabled";
      return false;
    }
    TakeClickFocus(control);
    return true;
  }
  *outcome = "the window has no such button; its buttons: " + Utf8(ShownButtonTexts(window));
  return false;
}

bool HostDialogStepPlayer::Type(const QString& text, QWidget* window, std::string* outcome) {
  QList<QLineEdit*> fields;
  bool anyDisabled = false;
  for (QLineEdit* field : ShownWidgets<QLineEdit>(window)) {
    if (!IsPlainTextField(field)) continue;
    if (field->isEnabled()) {
      fields.append(field);
    } else {
      anyDisabled = true;
    }
  }
  QWidget* field = fields.size() == 1 ? fields.first() : nullptr;
  // The field that has the window's focus, a text field or a spin box: the user clicked into it.
  QWidget* focused = window->focusWidget();
  if (focused != nullptr && focused->isEnabled() &&
      (fields.contains(qobject_cast<QLineEdit*>(focused)) || qobject_cast<QAbstractSpinBox*>(focused) != nullptr)) {
    field = focused;
  }
  if (field == nullptr) {
    *outcome = fields.isEmpty() ? (anyDisabled ? "the window's text field is disabled" : "the window has no text field")
                                : "the window has several text fields and none of them has the focus";
    return false;
  }
  // What the field holds is selected, so that the keys typed replace it.
  auto* spinBox = qobject_cast<QAbstractSpinBox*>(field);
  if (spinBox != nullptr) {
    spinBox->selectAll();
  } else {
    static_cast<QLineEdit*>(field)->selectAll();
  }
  if (text.isEmpty()) {
    SendKey(field, true, Qt::Key_Backspace, fHeld);
    SendKey(field, false, Qt::Key_Backspace, fHeld);
  }
  for (const QChar c : text) {
    const Qt::Key key = c.unicode() < 0x80 ? QTest::asciiToKey(static_cast<char>(c.unicode())) : Qt::Key_unknown;
    SendKey(field, true, key, fHeld, QString(c));
    SendKey(field, false, key, fHeld, QString(c));
  }
  *outcome = "the field shows " +
             Quote(Utf8(spinBox != nullptr ? spinBox->text() : static_cast<QLineEdit*>(field)->text()));
  return true;
}

bool HostDialogStepPlayer::HoldAlt(QWidget* window, std::string* outcome) {
  if (fHeld & Qt::AltModifier) {
    *outcome = "Alt is held already";
    return false;
  }
  fHeld |= Qt::AltModifier;
  SendKey(window, true, Qt::Key_Alt, fHeld);
  return true;
}

bool HostDialogStepPlayer::ReleaseAlt(QWidget* window, std::string* outcome) {
  if (!(fHeld & Qt::AltModifier)) {
    *outcome = "Alt is not held";
    return false;
  }
  fHeld &= ~Qt::AltModifier;
  SendKey(window, false, Qt::Key_Alt, fHeld);
  return true;
}
