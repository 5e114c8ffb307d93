#include "ui/GQUIMessageBox.h"

#include <QApplication>

#include "qtcore/GQUIConversions.h"
#include "ui/GQUIApplication.h"
#include "ui/GQUIOverrideCursor.h"
#include "ui/GQUIScreenPlacement.h"

namespace {

// A message box that can place itself once it has taken its size, which it does when shown.
class PlacedMessageBox : public QMessageBox {
 public:
  PlacedMessageBox(const GQUIMessageBoxForm& form, const GString& title, const GString& text)
      : QMessageBox(form.icon, ToQString(title), ToQString(text), form.buttons, GetDefaultDialogParent()) {
    setDefaultButton(form.defaultButton);
    setAttribute(Qt::WA_QuitOnClose, false);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    CentreOnOwner(this);
  }
};


}  // namespace

QMessageBox::StandardButton RunMessageBox(const GQUIMessageBoxForm& form, const GString& title, const GString& text) {
  PlacedMessageBox box(form, title, text);
  const GQUIOverrideCursor arrow(Qt::ArrowCursor);
  box.exec();
  return box.standardButton(box.clickedButton());
}
