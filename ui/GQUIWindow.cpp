#include "ui/GQUIWindow.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <typeinfo>

#include "core/errors/GException.h"
#include "core/files/GFileSystem.h"
#include "core/files/GSpecialFolders.h"
#include "qtcore/GQUIConversions.h"
#include "ui/GQUIApplication.h"
#include "ui/GQUIScreenPlacement.h"

namespace {

constexpr char kGeometryFileName[] = "UIGeometrySettingsQt5.ini";
constexpr char kGeometryGroup[] = "Geometry/";
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

// Makes the geometry file the user's alone before Qt writes it: Qt's settings class writes a new file with the
// permissions that the umask leaves (readable by everyone with the usual one), but gives the file it
// replaces the permissions that file had. A missing file is therefore created private, through the file
// system that creates every file of the plug-in so, and one that an earlier version left open to others is
// closed to them. False when neither can be done; the geometry is then not stored.
bool MakeGeometryFilePrivate(const QString& file) {
  try {
    if (CreateFile(FromQtFilePath(file))) return true;
  } catch (const GException&) {
    return false;
  }
  const QFile::Permissions permissions = QFile::permissions(file);
  return (permissions & ~kOwnerOnly) == 0 || QFile::setPermissions(file, permissions & kOwnerOnly);
}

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
  if (key.isEmpty() || !MakeGeometryFilePrivate(fGeometryFile)) return;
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
