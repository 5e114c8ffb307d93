// A plug-in module that does nothing of its own: the floor of the Startup-to-Shutdown case (StartupBench.cpp).
// It does what any Qt plug-in of this kind pays for at least, as the plug-in's window shell does it: "Startup"
// creates a QApplication styled the same way (high-DPI scaling, inactive highlight colours, an English number
// locale, the window icon, the style sheet) and one native window; "Shutdown" deletes both. Every other
// message, and every host suite, it leaves alone. Each message answers no error.
#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QPalette>
#include <QWidget>
#include <cstring>
#include <memory>

#include "hostinterface/AIHostInterface.h"

namespace {

// Qt keeps the argument count and list for the application's lifetime.
int gArgumentCount = 1;
char gProgramName[] = "";
char* gArguments[] = {gProgramName, nullptr};

std::unique_ptr<QApplication> gApplication;
std::unique_ptr<QWidget> gWindow;

void StartQt() {
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  gApplication = std::make_unique<QApplication>(gArgumentCount, gArguments);
  QPalette palette = QApplication::palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  QApplication::setPalette(palette);
  QApplication::setPalette(palette, "QListWidget");
  QLocale english(QLocale::English, QLocale::AnyCountry);
  english.setNumberOptions(QLocale::OmitGroupSeparator);
  QLocale::setDefault(english);
  QApplication::setWindowIcon(QIcon(QStringLiteral(ZZ_APPLICATION_ICON)));
  gApplication->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { height:0;width:0; }"));
  gWindow = std::make_unique<QWidget>(nullptr, Qt::WindowFlags());
  gWindow->winId();  // the native window, as the shell's window under the host's has one
}

void StopQt() {
  gWindow.reset();
  gApplication.reset();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HostError PluginMain(const char* caller, const char* selector,
                                                                      void*) {
  if (caller == nullptr || selector == nullptr || std::strcmp(caller, kHostInterfaceCaller) != 0) return kHostNoError;
  if (std::strcmp(selector, kHostStartupSelector) == 0 && !gApplication) StartQt();
  if (std::strcmp(selector, kHostShutdownSelector) == 0) StopQt();
  return kHostNoError;
}
