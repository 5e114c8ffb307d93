// GQUIWindow: the base class of the plug-in's dialogs. A window is modal or modeless from its construction;
// its parent is the given one or the default dialog parent (GQUIApplication.h). It never quits the host's
// event loop when closed.
//
// Geometry: each class of window keeps its place and size in the geometry file "UIGeometrySettingsQt5.ini"
// (INI format, private to the user) in the plug-in's preferences folder, under "Geometry/" and the class's
// name: the name of its meta-object, or, for a subclass without a meta-object of its own, the name the
// run-time type information reports. The geometry is restored when the window is shown, stored when it is
// hidden and when it goes, and placed again when screens come or go. A window of a class without stored
// geometry is shown centred on the screen under the mouse cursor.
#pragma once

#include <QDialog>
#include <QString>

#include "core/text/GString.h"

class GQUIWindow : public QDialog {
  Q_OBJECT

 public:
  // Modal windows are application-modal without the context-help button; modeless ones are tool windows
  // (while the toolkit's setting says so). The window has a size grip.
  GQUIWindow(const GString& title, bool modal, QWidget* parent = nullptr);
  ~GQUIWindow() override;

  // The key of the window's geometry; empty until the window was first shown.
  QString GetGeometryKey() const;

 public slots:
  // Shows the window and brings it to the front with the focus, on the control that has the window's focus
  // (the window itself only when none has).
  void show();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void SaveGeometry();
  void RestoreGeometry();

  QString fGeometryFile;  // the geometry file, as Qt opens it
  QString fGeometryName;  // the class name, taken when the window is shown
};
