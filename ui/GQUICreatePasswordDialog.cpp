#include "ui/GQUICreatePasswordDialog.h"

#include <QLineEdit>

#include "core/messages/GStringTables.h"
#include "ui/GQUIBuiltInStrings.h"
#include "usermessage/GUserMessage.h"

GQUICreatePasswordDialog::GQUICreatePasswordDialog(const GString& title, const GString& text)
    : GQUIPasswordWindow(title, text), fConfirmation(AddPasswordField(kConfirmPasswordStringID)) {}

void GQUICreatePasswordDialog::accept() {
  if (fConfirmation->text() != GetPassword()) {
    GetUserMessage()->ReportError(GetLocalStringRef(kWrongConfirmStringID),
                                  GetLocalStringRef(kPasswordsDoNotMatchStringID));
    return;
  }
  GQUIPasswordWindow::accept();
}
