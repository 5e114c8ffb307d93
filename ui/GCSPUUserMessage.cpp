#include "ui/GCSPUUserMessage.h"

#include "ui/GQUIMessageBox.h"

namespace {

// Qt's standard boxes, with their first accepting button as the default.
QMessageBox::StandardButton RunStandardBox(QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                           const GString& title, const GString& text) {
  return RunMessageBox({icon, buttons, QMessageBox::Ok}, title, text);
}

}  // namespace

void GCSPUUserMessage::Inform(const GString& title, const GString& text) {
  RunStandardBox(QMessageBox::Information, QMessageBox::Ok, title, text);
}

void GCSPUUserMessage::ReportError(const GString& title, const GString& text) {
  RunStandardBox(QMessageBox::Critical, QMessageBox::Ok, title, text);
}

GUserAnswer GCSPUUserMessage::Confirm(const GString& title, const GString& text) {
  return RunStandardBox(QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel, title, text) == QMessageBox::Ok
             ? GUserAnswer::kAccepted
             : GUserAnswer::kNotAccepted;
}
