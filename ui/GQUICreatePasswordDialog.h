// GQUICreatePasswordDialog: the password dialog for a new password, typed twice. OK with two different
// texts reports the mismatch ("Wrong confirm": "Passwords do not match") through the user-message presenter
// and keeps the dialog open.
#pragma once

#include "ui/GQUIPasswordWindow.h"

class GQUICreatePasswordDialog : public GQUIPasswordWindow {
  Q_OBJECT

 public:
  GQUICreatePasswordDialog(const GString& title, const GString& text);

 public slots:
  void accept() override;

 private:
  QLineEdit* fConfirmation;
};
