// The message boxes of the plug-in's presenters: a Qt message box parented to the default dialog parent
// (GQUIApplication.h), run modally; it never quits the host's event loop when closed.
#pragma once

#include <QMessageBox>

#include "core/text/GString.h"

// The kind of a box: its icon, its buttons and the default one, and where it is placed.
struct GQUIMessageBoxForm {
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
  bool centred;  // shown centred on the screen under the mouse cursor
};

// The button the box ended with; NoButton when it was closed without one.
QMessageBox::StandardButton RunMessageBox(const GQUIMessageBoxForm& form, const GString& title, const GString& text);
