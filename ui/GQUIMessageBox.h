// The message boxes of the plug-in's presenters: a Qt message box parented to the default dialog parent
// (GQUIApplication.h), run modally, centred on that owner while it is shown, otherwise on the screen under the
// mouse cursor (an owner that is not shown, such as a host window the plug-in cannot embed in, has no place
// to show it over). It never quits the host's event loop when closed, and while it waits for the user the
// cursor is the arrow, whatever busy cursor the caller has set.
#pragma once

#include <QMessageBox>

#include "core/text/GString.h"

// The kind of a box: its icon, its buttons and the default one.
struct GQUIMessageBoxForm {
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton;
};

// The button the box ended with; NoButton when it was closed without one.
QMessageBox::StandardButton RunMessageBox(const GQUIMessageBoxForm& form, const GString& title, const GString& text);
