#include "ui/GQUIApplication.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QPalette>
#include <QPointer>

#include "core/files/GSpecialFolders.h"
#include "core/framework/GFramework.h"
#include "core/memory/GCountedModule.h"
#include "core/signals/GSignal.h"
#include "qtcore/GQUIConversions.h"
#include "settings/GPreferences.h"
#include "ui/GBQLayoutDebugger.h"
#include "ui/GQUIBuiltInStrings.h"
#include "ui/GQUISharedApplication.h"
#include "ui/GQUIUserMessage.h"
#include "ui/GQUIWinWidget.h"
#include "usermessage/GUserMessage.h"

namespace {

constexpr char kGeneralSection[] = "General";
constexpr char kDisableHighDpiKey[] = "DisableHighDpiScaling";
constexpr char kLayoutGuidesKey[] = "ShowQtLayoutDebugGuides";
constexpr char kIconFile[] = "App_Icon.png";
constexpr char kStyleSheet[] = "QToolButton::menu-indicator { height:0;width:0; }";

// Delivers Qt's posted events on the idle tick (signal 101).
class PostedEventsReceiver : public GReceiver<GEmptyMessage> {
 public:
  PostedEventsReceiver() { Subscribe(kIdleTickSignal); }
  ~PostedEventsReceiver() override { Unsubscribe(kIdleTickSignal); }
  void Receive(uint32_t, const GEmptyMessage&) override { QCoreApplication::sendPostedEvents(); }
};

struct UIModuleState {
  GModuleCount starts;
  // The application whose shared count this module raised. Tracked, so that an application somebody else
  // deleted is not counted out or deleted again.
  QPointer<QCoreApplication> ownedApplication;
  GServiceInstance<PostedEventsReceiver> postedEvents;
  GServiceInstance<GBQLayoutDebugger> layoutDebugger;
  // The host wrapper, owned by the module; tracked, so that no pointer to a deleted wrapper is handed out.
  QPointer<GQUIWidgetWrapper> hostWrapper;
};

UIModuleState& State() {
  static UIModuleState* const state = new UIModuleState;  // outlives every static user
  return *state;
}

bool PreferenceIsOn(const char* key) { return GPreferences::GetBool(GBuffer(kGeneralSection), GBuffer(key)); }

// Qt keeps the argument count and list for the application's lifetime.
int gArgumentCount = 1;
char gProgramName[] = "";
char* gArguments[] = {gProgramName, nullptr};

QApplication* CreateApplication() {
  if (!PreferenceIsOn(kDisableHighDpiKey)) QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QCoreApplication::addLibraryPath(ToQtFilePath(GetSpecialFolder(kSpecialFolderHostFile).GetParent()));
  ChooseQtPlatformWithoutDisplay();
  return new GQUINativeLookingApplication<QApplication>(gArgumentCount, gArguments);
}

// The application this module uses as its own, counted in; null when it uses somebody else's or none.
QCoreApplication* ShareOrCreateApplication() {
  QCoreApplication* existing = QCoreApplication::instance();
  if (existing == nullptr) {
    QApplication* created = CreateApplication();
    SetSharedApplicationCount(created, 1);
    State().postedEvents.Replace(new PostedEventsReceiver);
    return created;
  }
  // A QCoreApplication is left alone even when a sibling counts its use: replacing it would delete the
  // object the sibling holds.
  const int count = GetSharedApplicationCount(existing);
  if (qobject_cast<QApplication*>(existing) == nullptr || count == 0) return nullptr;
  SetSharedApplicationCount(existing, count + 1);
  return existing;
}

void Style(QApplication* application) {
  QPalette palette = QApplication::palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  QApplication::setPalette(palette);
  QApplication::setPalette(palette, "QListWidget");
  QLocale english(QLocale::English, QLocale::AnyCountry);
  english.setNumberOptions(QLocale::OmitGroupSeparator);
  QLocale::setDefault(english);
  const GPathName icon(GetSpecialFolder(kSpecialFolderArtwork), GPathName(kIconFile));
  QApplication::setWindowIcon(QIcon(ToQtFilePath(icon)));
  application->setStyleSheet(QLatin1String(kStyleSheet));
}

void SetUpApplication() {
  UIModuleState& state = State();
  state.ownedApplication = ShareOrCreateApplication();
  QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (application != nullptr && PreferenceIsOn(kLayoutGuidesKey)) {
    state.layoutDebugger.Replace(new GBQLayoutDebugger);
    application->installEventFilter(state.layoutDebugger.Get());
  }
  // Only an application of the maker's plug-ins is styled: the host's look and number format stay the host's.
  if (state.ownedApplication != nullptr && GetToolkitSettings().styleTheApplication) Style(application);
}

void CountOutOfApplication() {
  QCoreApplication* application = State().ownedApplication;
  State().ownedApplication = nullptr;
  if (application == nullptr) return;
  const int count = GetSharedApplicationCount(application);
  if (count <= 1) {
    delete application;
  } else {
    SetSharedApplicationCount(application, count - 1);
  }
}

}  // namespace

GQUIToolkitSettings& GetToolkitSettings() {
  static GQUIToolkitSettings settings;
  return settings;
}

bool StartQtUI() {
  if (!State().starts.Start()) return true;
  if (!GInitializeFramework()) return false;
  SetUpApplication();
  RegisterUIStrings();
  if (IsDefaultUserMessage()) SetUserMessage(new GQUIUserMessage);
  return true;
}

void StopQtUI() {
  UIModuleState& state = State();
  if (!state.starts.Stop()) return;
  SetHostWindowProvider(nullptr);
  state.postedEvents.Release();
  GTerminateFramework();
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->removeEventFilter(state.layoutDebugger.Get());
  }
  state.layoutDebugger.Release();
  CountOutOfApplication();
}

void SetHostWindowProvider(GQUIHostWindowProvider provider) {
  UIModuleState& state = State();
  delete state.hostWrapper.data();
  state.hostWrapper = provider != nullptr ? new GQUIWidgetWrapper(provider(), nullptr, Qt::WindowFlags()) : nullptr;
}

QWidget* GetDefaultDialogParent() {
  if (GetToolkitSettings().parentFromActiveWindow) {
    if (QWidget* active = QApplication::activeWindow()) return active;
  }
  return State().hostWrapper;
}
