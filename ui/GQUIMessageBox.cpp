#include "ui/GQUIMessageBox.h"

#include "ui/GQUIApplication.h"
#include "ui/GQUIConversions.h"
#include "ui/GQUIScreenPlacement.h"

namespace {

// A message box that can place itself once it has taken its size, which it does when shown.
class PlacedMessageBox : public QMessageBox {
 public:
  PlacedMessageBox(const GQUIMessageBoxForm& form, const GString& title, const GString& text)
      : QMessageBox(form.icon, ToQString(title), ToQString(text), form.buttons, GetDefaultDialogParent()),
        fCentred(form.centred) {
    setDefaultButton(form.defaultButton);
    setAttribute(Qt::WA_QuitOnClose, false);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (fCentred) CentreUnderCursor(this);
  }

 private:
  const bool fCentred;
};

}  // namespace

QMessageBox::StandardButton RunMessageBox(const GQUIMessageBoxForm& form, const GString& title, const GString& text) {
  PlacedMessageBox box(form, title, text);
  box.exec();
  return box.standardButton(box.clickedButton());
}
