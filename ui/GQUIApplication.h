// The UI module: the toolkit's counted start and stop, which create or share the process's Qt application
// and configure it, register the toolkit's strings and install the default user-message presenter; and the
// default parent of the plug-in's dialogs, which is the host's main window as the host integration provides
// it.
//
// The first StartQtUI starts the framework (counted) and then, by what the process has:
// - a QApplication with a shared count (GQUISharedApplication.h), made by a sibling plug-in: counts itself in
//   and shares it;
// - a QApplication without one, the host's: uses it as it is;
// - only a QCoreApplication: leaves it alone (no widgets can be shown then), whether or not it is counted;
// - no application: creates one, with high-DPI scaling unless the preference "General" /
//   "DisableHighDpiScaling" is true and with the host executable's folder among Qt's library paths, counts
//   itself in and has signal 101 deliver Qt's posted events.
// Only an application made by the maker's plug-ins is styled (palette, English number format without group
// separators, window icon "App_Icon.png" of the artwork folder, style sheet), never the host's. The last
// StopQtUI counts itself out of the shared application and deletes it when it was the last user.
//
// Everything here runs on the thread of the user interface.
#pragma once

#include "platform/WinTypes.h"

class QWidget;

// The toolkit's static settings, all on.
struct GQUIToolkitSettings {
  bool parentFromActiveWindow = true;  // the default dialog parent is the active window while there is one
  bool modelessAsToolWindows = true;   // modeless GQUIWindows are tool windows
  bool styleTheApplication = true;     // StartQtUI styles the application it makes (see above)
};
GQUIToolkitSettings& GetToolkitSettings();

// Counted; false when the framework could not start (the start stays counted for the matching stop).
bool StartQtUI();
void StopQtUI();

// The host's main window: the provider is called once, and its window wrapped in the host wrapper (a
// GQUIWidgetWrapper), which replaces the one before. Null removes the wrapper.
using GQUIHostWindowProvider = HWND (*)();
void SetHostWindowProvider(GQUIHostWindowProvider provider);

// The application's active window while the setting says so and there is one; otherwise the host wrapper
// (null when there is none).
QWidget* GetDefaultDialogParent();
