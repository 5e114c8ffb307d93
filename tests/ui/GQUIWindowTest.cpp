// The window shell's windows: window flags by modality, the stored and restored geometry under the class's
// name in a file private to the user, the first show centred under the cursor, and windows that never quit
// the host's event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <typeinfo>

#include "tests/support/PosixMapping.h"
#include "tests/support/ScopedUmask.h"
#include "tests/support/UIFixture.h"
#include "tests/support/WidgetPictures.h"
#include "ui/GQUIWindow.h"

namespace {

// A dialog class with a meta-object of its own, and one without.
class ProbeDialog : public GQUIWindow {
  Q_OBJECT

 public:
  ProbeDialog() : GQUIWindow("Probe", false) { new QLabel("A dialog of the toolkit", this); }
};

class PlainDialog : public GQUIWindow {
 public:
  PlainDialog() : GQUIWindow("Plain", true) {}
};

class WindowTest : public UITest {};

TEST_F(WindowTest, ModalityDecidesTheWindowFlags) {
  const struct {
    bool modal;
    bool toolSetting;
    Qt::WindowModality modality;
    Qt::WindowType type;
  } cases[] = {
      {true, true, Qt::ApplicationModal, Qt::Dialog},
      {false, true, Qt::NonModal, Qt::Tool},
      {false, false, Qt::NonModal, Qt::Dialog},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(testing::Message() << "modal " << each.modal << ", tool setting " << each.toolSetting);
    GetToolkitSettings().modelessAsToolWindows = each.toolSetting;
    GQUIWindow window("Title", each.modal);
    EXPECT_EQ(window.windowModality(), each.modality);
    EXPECT_EQ(window.isModal(), each.modal);
    EXPECT_EQ(window.windowType(), each.type);
    EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowContextHelpButtonHint), each.type == Qt::Tool);
    EXPECT_TRUE(window.isSizeGripEnabled());
    EXPECT_EQ(window.windowTitle(), "Title");
  }
  GetToolkitSettings().modelessAsToolWindows = true;
}

TEST_F(WindowTest, GeometryIsStoredUnderTheClassNameAndRestoredAtTheNextShow) {
  const QRect placed(40, 50, 320, 200);
  {
    ProbeDialog dialog;
    EXPECT_TRUE(dialog.GetGeometryKey().isEmpty());
    dialog.show();
    dialog.setGeometry(placed);
    SaveWidgetPicture(&dialog, "Window");
    dialog.hide();
    EXPECT_EQ(dialog.GetGeometryKey(), "Geometry/ProbeDialog");
  }
  EXPECT_TRUE(QSettings(GeometryFile(), QSettings::IniFormat).contains("Geometry/ProbeDialog"));
  ProbeDialog again;
  again.show();
  EXPECT_EQ(again.geometry(), placed);
}

#if ZZ_POSIX_MAPPING
// The geometry file is the user's alone, whether the window makes it or finds one that an earlier version
// wrote readable by everyone (by its mode bits; on Windows the user's profile folder keeps it private).
TEST_F(WindowTest, TheGeometryFileIsPrivateToTheUser) {
  namespace fs = std::filesystem;
  const ScopedUmask usualMask;
  const fs::path file = GeometryFile().toStdString();
  const struct {
    const char* before;
    bool existed;
  } cases[] = {{"no geometry file", false}, {"a geometry file readable by everyone", true}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.before);
    fs::remove(file);
    if (each.existed) {
      QSettings(GeometryFile(), QSettings::IniFormat).setValue("Geometry/Other", QByteArray("kept"));
      ASSERT_EQ(fs::status(file).permissions() & fs::perms::others_read, fs::perms::others_read);
    }
    {
      ProbeDialog dialog;
      dialog.show();
      dialog.hide();
    }
    EXPECT_EQ(static_cast<unsigned>(fs::status(file).permissions()), 0600u);
    const QSettings stored(GeometryFile(), QSettings::IniFormat);
    EXPECT_TRUE(stored.contains("Geometry/ProbeDialog"));
    EXPECT_EQ(stored.contains("Geometry/Other"), each.existed);
  }
}
#endif

TEST_F(WindowTest, AClassWithoutItsOwnMetaObjectIsStoredUnderItsTypeName) {
  {
    PlainDialog dialog;
    dialog.show();
  }  // stored when it goes
  const QString key = QStringLiteral("Geometry/") + QLatin1String(typeid(PlainDialog).name());
  EXPECT_TRUE(QSettings(GeometryFile(), QSettings::IniFormat).contains(key)) << key.toStdString();
}

TEST_F(WindowTest, TheFirstShowIsCentredOnTheScreenUnderTheCursor) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QCursor::setPos(screen.center());
  ProbeDialog dialog;
  dialog.resize(301, 151);
  dialog.show();
  const QRect frame = dialog.frameGeometry();
  EXPECT_EQ(frame.topLeft(), QPoint(screen.left() + screen.width() / 2 - frame.width() / 2,
                                    screen.top() + screen.height() / 2 - frame.height() / 2));
}

TEST_F(WindowTest, AScreenComingOrGoingStoresTheGeometryAndPlacesTheWindowAgain) {
  ProbeDialog dialog;
  dialog.show();
  dialog.move(10, 20);
  emit qGuiApp->screenAdded(QGuiApplication::primaryScreen());
  EXPECT_TRUE(QSettings(GeometryFile(), QSettings::IniFormat).contains("Geometry/ProbeDialog"));
  EXPECT_EQ(dialog.pos(), QPoint(10, 20));
}

TEST_F(WindowTest, ShowBringsTheWindowToTheFrontWithTheFocus) {
  GQUIWindow behind("Behind", false);
  behind.show();
  GQUIWindow window("Front", false);
  window.show();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(WaitUntilActive(&window));
  EXPECT_EQ(QApplication::focusWidget(), &window);
}

// The host's event loop runs; closing the only window of the process must not end it.
TEST_F(WindowTest, ClosingAWindowDoesNotQuitTheHostsEventLoop) {
  QSignalSpy lastWindowClosed(qGuiApp, &QGuiApplication::lastWindowClosed);
  GQUIWindow modal("Modal", true);
  GQUIWindow modeless("Modeless", false);
  QTimer::singleShot(0, [&] {
    for (GQUIWindow* window : {&modal, &modeless}) {
      window->show();
      window->close();
    }
    QTimer::singleShot(100, qApp, &QCoreApplication::quit);
  });
  QApplication::exec();
  EXPECT_EQ(lastWindowClosed.count(), 0);
}

}  // namespace

#include "GQUIWindowTest.moc"
