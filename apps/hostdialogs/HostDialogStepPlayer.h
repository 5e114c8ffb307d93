// HostDialogStepPlayer: plays the steps of the dialog script (HostDialogScript.h) on a Qt window as a user
// does them. It finds the widgets by what the user sees or a screen reader tells: the items of a list, the
// texts, tool tips and accessible names of buttons and controls, the field with the focus or the one text
// field; keys are pressed as the platform delivers them, so that the window also
// reads them from the keyboard's state; and it keeps the keys the script holds down for the steps after.
#pragma once

#include <QString>
#include <string>

#include "apps/host/HostDialogScript.h"

class QAbstractButton;
class QWidget;

class HostDialogStepPlayer {
 public:
  // Plays the step on the window; true with what came of it when worth telling (the text a field shows),
  // else empty; false with the reason the step cannot be played, which leaves the window as it was.
  bool Play(const HostDialogStep& step, QWidget* window, std::string* outcome);

  // A button's text as the user reads it: without the '&' that marks its mnemonic.
  static QString ShownText(const QAbstractButton* button);

 private:
  bool Pick(const QString& text, QWidget* window, std::string* outcome);
  bool Click(const QString& text, QWidget* window, std::string* outcome);
  bool Type(const QString& text, QWidget* window, std::string* outcome);
  bool HoldAlt(QWidget* window, std::string* outcome);
  bool ReleaseAlt(QWidget* window, std::string* outcome);

  Qt::KeyboardModifiers fHeld = Qt::NoModifier;
};
