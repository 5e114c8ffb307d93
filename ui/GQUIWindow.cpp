#include "ui/GQUIWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <typeinfo>

#include "core/files/GSpecialFolders.h"
#include "ui/GQUIApplication.h"
#include "ui/GQUIConversions.h"
#include "ui/GQUIScreenPlacement.h"

namespace {

constexpr char kGeometryFileName[] = "UIGeometrySettingsQt5.ini";
constexpr char kGeometryGroup[] = "Geometry/";

}  // namespace

GQUIWindow::GQUIWindow(const GString& title, bool modal, QWidget* parent)
    : QDialog(parent != nullptr ? parent : GetDefaultDialogParent()),
      fGeometryFile(ToQtFilePath(GPathName(GetSpecialFolder(kSpecialFolderPluginPrefs), GPathName(kGeometryFileName)))) {
  if (modal) {
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  } else if (GetToolkitSettings().modelessAsToolWindows) {
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
  } else {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  }
  // A host that runs Qt's event loop must not quit it when a plug-in window closes.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(ToQString(title));
  setSizeGripEnabled(true);
  const auto placeAgain = [this] {
    SaveGeometry();
    RestoreGeometry();
  };
  connect(qGuiApp, &QGuiApplication::screenAdded, this, placeAgain);
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, placeAgain);
}

GQUIWindow::~GQUIWindow() { SaveGeometry(); }

QString GQUIWindow::GetGeometryKey() const {
  return fGeometryName.isEmpty() ? QString() : QLatin1String(kGeometryGroup) + fGeometryName;
}

void GQUIWindow::show() {
  QWidget::show();
  raise();
  activateWindow();
  // The control that has the window's focus keeps it: the window itself is no stop of the tab order.
  QWidget* focus = focusWidget();
  (focus != nullptr ? focus : this)->setFocus(Qt::OtherFocusReason);
}

void GQUIWindow::showEvent(QShowEvent* event) {
  fGeometryName = QLatin1String(metaObject()->className());
  if (fGeometryName == QLatin1String(staticMetaObject.className())) fGeometryName = QLatin1String(typeid(*this).name());
  RestoreGeometry();
  QDialog::showEvent(event);
}

void GQUIWindow::hideEvent(QHideEvent* event) {
  SaveGeometry();
  QDialog::hideEvent(event);
}

void GQUIWindow::SaveGeometry() {
  const QString key = GetGeometryKey();
  if (key.isEmpty()) return;
  QSettings(fGeometryFile, QSettings::IniFormat).setValue(key, saveGeometry());
}

void GQUIWindow::RestoreGeometry() {
  const QString key = GetGeometryKey();
  if (key.isEmpty()) return;
  const QSettings settings(fGeometryFile, QSettings::IniFormat);
  if (settings.contains(key)) {
    restoreGeometry(settings.value(key).toByteArray());
  } else {
    CentreUnderCursor(this);
  }
}
