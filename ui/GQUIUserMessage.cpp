#include "ui/GQUIUserMessage.h"

#include <QFileDialog>
#include <QStringList>

#include "core/files/GFileTypes.h"
#include "core/messages/GStringTables.h"
#include "qtcore/GQUIConversions.h"
#include "ui/GQUIApplication.h"
#include "ui/GQUIBuiltInStrings.h"
#include "ui/GQUICreatePasswordDialog.h"
#include "ui/GQUIMessageBox.h"
#include "ui/GQUIPrefAlertDialogBase.h"

namespace {

QMessageBox::StandardButton RunBox(QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton, const GString& title,
                                   const GString& text) {
  return RunMessageBox({icon, buttons, defaultButton}, title, text);
}

GUserAnswer AnswerOf(bool accepted) { return accepted ? GUserAnswer::kAccepted : GUserAnswer::kNotAccepted; }

// A Qt file dialog for a file to open or to save; false when the user cancelled.
bool ChooseFile(const GString& title, const QString& filter, QFileDialog::AcceptMode mode, const GString& name,
                GPathName& out) {
  QFileDialog dialog(GetDefaultDialogParent(), ToQString(title), QString(), filter);
  dialog.setAttribute(Qt::WA_QuitOnClose, false);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!name.IsEmpty()) dialog.selectFile(ToQString(name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  out = FromQtFilePath(dialog.selectedFiles().first());
  return true;
}

QString FilterOfTypes(const GArray<int32_t>& fileTypes) {
  QStringList patterns;
  for (int32_t index = 0; index < fileTypes.GetCount(); ++index) {
    const GString extension = GetFileTypeExtension(fileTypes[index]);
    if (!extension.IsEmpty()) patterns << QStringLiteral("*.") + ToQString(extension);
  }
  return ToQString(GetLocalStringRef(kSupportedFilesStringID)) + QStringLiteral(" (") + patterns.join(' ') +
         QStringLiteral(");;") + ToQString(GetLocalStringRef(kAllFilesStringID)) + QStringLiteral(" (*)");
}

}  // namespace

GUserAnswer GQUIUserMessage::ConfirmAlt(const GString& title, const GString& text) {
  return GetUserMessage()->Confirm(title, text);
}

void GQUIUserMessage::Inform(const GString& title, const GString& text) {
  RunBox(QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, title, text);
}

void GQUIUserMessage::ReportError(const GString& title, const GString& text) {
  RunBox(QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, title, text);
}

GUserAnswer GQUIUserMessage::Confirm(const GString& title, const GString& text) {
  return AnswerOf(RunBox(QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, title,
                         text) == QMessageBox::Ok);
}

GUserAnswer GQUIUserMessage::AskYesNo(const GString& title, const GString& text) {
  return AnswerOf(RunBox(QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, title,
                         text) == QMessageBox::Yes);
}

GUserAnswer GQUIUserMessage::ChooseFileToOpen(const GString& title, const GString& filter, GPathName& out) {
  return AnswerOf(ChooseFile(title, ToQString(filter), QFileDialog::AcceptOpen, GString(), out));
}

GUserAnswer GQUIUserMessage::ChooseFileOfTypes(const GString& title, const GArray<int32_t>& fileTypes,
                                               GPathName& out) {
  return AnswerOf(ChooseFile(title, FilterOfTypes(fileTypes), QFileDialog::AcceptOpen, GString(), out));
}

bool GQUIUserMessage::ChooseFileToSave(const GString& title, const GString& filter, const GString& name,
                                       GPathName& out) {
  return ChooseFile(title, ToQString(filter), QFileDialog::AcceptSave, name, out);
}

GUserAnswer GQUIUserMessage::InformOnce(const GString& title, const GString& text, bool& dontShowAgain,
                                        bool withCancel) {
  if (dontShowAgain) return GUserAnswer::kAccepted;
  GTriState state = GTriState::kAskEachTime;
  const int32_t result = RunPrefAlert(title, text, GString(), GString(), GetLocalStringRef(kDontShowAgainStringID),
                                      withCancel, true, false, state);
  if (state == GTriState::kOKForGood) dontShowAgain = true;
  return AnswerOf(result == kPrefAlertAccepted);
}

bool GQUIUserMessage::AskPassword(const GString& title, const GString& text, GBuffer& out) {
  GQUIPasswordWindow dialog(title, text);
  const bool given = dialog.exec() == QDialog::Accepted;
  const QByteArray password = given ? dialog.GetPassword().toUtf8() : QByteArray();
  out.Assign(password.constData(), password.size());
  return given;
}

bool GQUIUserMessage::AskNewPassword(const GString& title, const GString& text, GString& out) {
  GQUICreatePasswordDialog dialog(title, text);
  const bool given = dialog.exec() == QDialog::Accepted;
  out = given ? ToGString(dialog.GetPassword()) : GString();
  return given;
}
