// GQUIPasswordWindow: the toolkit's modal password dialog: the message, a hidden-text "Password" field, OK
// and Cancel.
#pragma once

#include <QString>

#include "core/text/GString.h"
#include "ui/GQUIWindow.h"

class QFormLayout;
class QLineEdit;

class GQUIPasswordWindow : public GQUIWindow {
  Q_OBJECT

 public:
  GQUIPasswordWindow(const GString& title, const GString& text);

  QString GetPassword() const;

 protected:
  // A further hidden-text field below the password, labelled with the string of the ID.
  QLineEdit* AddPasswordField(uint32_t labelStringID);

 private:
  QFormLayout* fFields;
  QLineEdit* fPassword;
};
