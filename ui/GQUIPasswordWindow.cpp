#include "ui/GQUIPasswordWindow.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/messages/GStringTables.h"
#include "qtcore/GQUIConversions.h"
#include "ui/GQUIBuiltInStrings.h"

GQUIPasswordWindow::GQUIPasswordWindow(const GString& title, const GString& text)
    : GQUIWindow(title, true), fFields(new QFormLayout) {
  auto* layout = new QVBoxLayout(this);
  auto* message = new QLabel(ToQString(text), this);
  message->setWordWrap(true);
  layout->addWidget(message);
  layout->addLayout(fFields);
  fPassword = AddPasswordField(kPasswordStringID);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &GQUIPasswordWindow::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &GQUIPasswordWindow::reject);
  layout->addWidget(buttons);
}

QString GQUIPasswordWindow::GetPassword() const { return fPassword->text(); }

QLineEdit* GQUIPasswordWindow::AddPasswordField(uint32_t labelStringID) {
  auto* field = new QLineEdit(this);
  field->setEchoMode(QLineEdit::Password);
  fFields->addRow(ToQString(GetLocalStringRef(labelStringID)), field);
  return field;
}
