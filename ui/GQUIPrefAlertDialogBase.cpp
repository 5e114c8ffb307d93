#include "ui/GQUIPrefAlertDialogBase.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "qtcore/GQUIConversions.h"
#include "ui/GQUIScreenPlacement.h"

namespace {

constexpr int kIconSize = 40;

void SetButtonText(QDialogButtonBox* buttons, QDialogButtonBox::StandardButton which, const GString& text) {
  if (!text.IsEmpty()) buttons->button(which)->setText(ToQString(text));
}

}  // namespace

GQUIPrefAlertDialogBase::GQUIPrefAlertDialogBase(const GString& title, const GString& text, const GString& okText,
                                                 const GString& cancelText, const GString& checkText,
                                                 bool withCancel, bool rememberAccept, bool rememberReject)
    : GQUIWindow(title, true), fRememberAccept(rememberAccept), fRememberReject(rememberReject) {
  auto* icon = new QLabel(this);
  const QStyle::StandardPixmap iconKind = withCancel ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
  icon->setPixmap(style()->standardIcon(iconKind, nullptr, this).pixmap(kIconSize, kIconSize));
  auto* message = new QLabel(ToQString(text), this);
  message->setWordWrap(true);
  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addWidget(message);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  if (!checkText.IsEmpty()) {
    fCheckBox = new QCheckBox(ToQString(checkText), this);
    layout->addWidget(fCheckBox);
  }
  auto* buttons = new QDialogButtonBox(
      withCancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok, this);
  SetButtonText(buttons, QDialogButtonBox::Ok, okText);
  if (withCancel) SetButtonText(buttons, QDialogButtonBox::Cancel, cancelText);
  connect(buttons, &QDialogButtonBox::accepted, this, &GQUIPrefAlertDialogBase::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &GQUIPrefAlertDialogBase::reject);
  layout->addWidget(buttons);

  setSizeGripEnabled(false);
  setFixedSize(sizeHint());
}

void GQUIPrefAlertDialogBase::accept() {
  fResult = kPrefAlertAccepted;
  SetState(StateAfter(true));
  GQUIWindow::accept();
}

void GQUIPrefAlertDialogBase::reject() {
  fResult = kPrefAlertRejected;
  SetState(StateAfter(false));
  GQUIWindow::reject();
}

GTriState GQUIPrefAlertDialogBase::StateAfter(bool accepted) const {
  if (fCheckBox == nullptr || !fCheckBox->isChecked()) return GTriState::kAskEachTime;
  if (accepted) return fRememberAccept ? GTriState::kOKForGood : GTriState::kAskEachTime;
  return fRememberReject ? GTriState::kCancelForGood : GTriState::kAskEachTime;
}

int32_t RunPrefAlert(const GString& title, const GString& text, const GString& okText, const GString& cancelText,
                     const GString& checkText, bool withCancel, bool rememberAccept, bool rememberReject,
                     GTriState& state) {
  if (state != GTriState::kAskEachTime) {
    return state == GTriState::kOKForGood ? kPrefAlertAccepted : kPrefAlertRejected;
  }
  GetterSetter<GTriState> variable(state);
  const auto get = [&variable] { return variable.Get(); };
  const auto set = [&variable](GTriState newState) { variable.Set(newState); };
  GQUIPrefAlertDialogTemplate<decltype(get), decltype(set)> dialog(get, set, title, text, okText, cancelText, checkText,
                                                                    withCancel, rememberAccept, rememberReject);
  CentreUnderCursor(&dialog);
  dialog.exec();
  return dialog.GetResult();
}
