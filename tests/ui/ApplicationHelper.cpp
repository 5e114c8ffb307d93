// The second process of the application tests: one scenario of the UI module's start and stop on a process
// whose application is fresh. It prints what it finds as "<step> <observation> <value>" lines and exits.
//   ui_application_helper <scenario>
// Scenarios: created (no application before the start), sibling (a QApplication that a sibling plug-in
// counts), host (the host's QApplication), core and core-sibling (a QCoreApplication without and with a
// count), preferences (high-DPI scaling switched off, layout guides on), no-display and user-platform (the
// choice of Qt's platform).
#include <stdio.h>
#include <stdlib.h>

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <string>

#include "core/files/GSpecialFolders.h"
#include "core/framework/GFramework.h"
#include "core/messages/GStringTables.h"
#include "core/signals/GSignal.h"
#include "qtcore/GQUIConversions.h"
#include "settings/GPrefMemoryModule.h"
#include "settings/GPreferences.h"
#include "ui/GQUIApplication.h"
#include "ui/GQUIServices.h"
#include "ui/GQUISharedApplication.h"
#include "ui/GQUIUserMessage.h"

namespace {

int gArgumentCount = 1;
char gProgramName[] = "ui_application_helper";
char* gArguments[] = {gProgramName, nullptr};

void Print(const char* step, const char* observation, const std::string& value) {
  printf("%s %s %s\n", step, observation, value.c_str());
  fflush(stdout);
}
void Print(const char* step, const char* observation, bool value) { Print(step, observation, std::string(value ? "1" : "0")); }
void Print(const char* step, const char* observation, int value) {
  Print(step, observation, std::to_string(value));
}

// Counts the events it receives.
class EventCounter : public QObject {
 public:
  int count = 0;
  bool event(QEvent*) override {
    ++count;
    return true;
  }
};

// Whether a widget with a layout is painted with the layout guides' red.
bool ShowsLayoutGuides() {
  QWidget widget;
  auto* layout = new QVBoxLayout(&widget);
  layout->addWidget(new QWidget(&widget));
  widget.resize(60, 60);
  const QImage image = widget.grab().toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) == QColor(Qt::red)) return true;
    }
  }
  return false;
}

// What the start did to the application and the module's state.
void Observe(const char* step) {
  QCoreApplication* application = QCoreApplication::instance();
  Print(step, "exists", application != nullptr);
  if (application == nullptr) return;
  Print(step, "count", GetSharedApplicationCount(application));
  Print(step, "widgets", qobject_cast<QApplication*>(application) != nullptr);
  Print(step, "platform", QGuiApplication::platformName().toStdString());
  Print(step, "high-dpi", QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));
  Print(step, "presenter", dynamic_cast<GQUIUserMessage*>(GetUserMessage()) != nullptr);
  GString text;
  GetLocalString(1100, text);
  Print(step, "string-1100", std::string(text.GetUTF8().GetCString()));
  QApplication* widgets = qobject_cast<QApplication*>(application);
  if (widgets == nullptr) return;
  Print(step, "style-sheet", widgets->styleSheet().toStdString());
  Print(step, "locale", QLocale().name().toStdString());
  Print(step, "omits-group-separator", QLocale().numberOptions().testFlag(QLocale::OmitGroupSeparator));
  Print(step, "icon", !QApplication::windowIcon().pixmap(32, 32).isNull());
  const QPalette palette = QApplication::palette();
  Print(step, "inactive-highlight-as-active",
        palette.color(QPalette::Inactive, QPalette::Highlight) == palette.color(QPalette::Active, QPalette::Highlight));
  const QString executableFolder = ToQtFilePath(GetSpecialFolder(kSpecialFolderHostFile).GetParent());
  Print(step, "library-path", QCoreApplication::libraryPaths().contains(executableFolder));
  EventCounter counter;
  QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
  GetSignal<GEmptyMessage>(kIdleTickSignal).Emit(GEmptyMessage());
  Print(step, "posted-events-on-idle-tick", counter.count == 1);
  QCoreApplication::removePostedEvents(&counter);
  Print(step, "layout-guides", ShowsLayoutGuides());
}

// The application a scenario finds before the UI module starts.
void Prepare(const std::string& scenario) {
  if (scenario == "sibling" || scenario == "host") {
    QApplication* application = new QApplication(gArgumentCount, gArguments);
    application->setStyleSheet("QLabel { color: red; }");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (scenario == "sibling") SetSharedApplicationCount(application, 1);
  } else if (scenario == "core" || scenario == "core-sibling") {
    QCoreApplication* application = new QCoreApplication(gArgumentCount, gArguments);
    if (scenario == "core-sibling") SetSharedApplicationCount(application, 1);
  } else if (scenario == "preferences") {
    GPreferences::SetBool(kPrefModuleUser, "General", "DisableHighDpiScaling", true);
    GPreferences::SetBool(kPrefModuleUser, "General", "ShowQtLayoutDebugGuides", true);
  } else if (scenario == "no-display" || scenario == "user-platform") {
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    if (scenario == "no-display") {
      qunsetenv("QT_QPA_PLATFORM");
    } else {
      qputenv("QT_QPA_PLATFORM", "minimal");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string scenario = argv[1];
  GAddUIServices();
  if (!GInitializeFramework()) return 1;
  GPreferences::AddModule(kPrefModuleUser, new GPrefMemoryModule, true);
  SetSpecialFolder(kSpecialFolderArtwork, FromQtFilePath(QStringLiteral(ZZ_ARTWORK_FOLDER)));
  Prepare(scenario);
  QCoreApplication* before = QCoreApplication::instance();

  if (!StartQtUI()) return 1;
  Observe("started");
  Print("started", "same-application", before == nullptr || QCoreApplication::instance() == before);
  StartQtUI();
  Print("started-twice", "count", GetSharedApplicationCount(QCoreApplication::instance()));
  StopQtUI();
  Print("stopped-once", "exists", QCoreApplication::instance() != nullptr);
  StopQtUI();
  Observe("stopped");
  Print("stopped", "same-application", before == nullptr || QCoreApplication::instance() == before);

  delete QCoreApplication::instance();
  SetUserMessage(nullptr);
  GTerminateFramework();
  return 0;
}
