// UITest: a fixture for tests of the UI toolkit and of its dialogs. Each test runs in a started framework in a
// fresh temporary home (TempFolderTest), with a preferences module in memory as the plug-in's own (-3), the
// plug-in's preferences folder (where the geometry file goes) in the home, and the UI module started on the
// process's Qt application, which the suite creates as a host would. Afterwards the default user-message
// presenter is back.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <filesystem>

#include "core/files/GSpecialFolders.h"
#include "settings/GPrefMemoryModule.h"
#include "settings/GPreferences.h"
#include "tests/support/TempFolderFixture.h"
#include "ui/GQUIApplication.h"
#include "usermessage/GUserMessage.h"

class UITest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    GPreferences::AddModule(kPrefModuleUser, new GPrefMemoryModule, true);
    std::filesystem::create_directories(Posix("prefs"));
    SetSpecialFolder(kSpecialFolderPluginPrefs, Path("prefs"));
    ASSERT_TRUE(StartQtUI());
  }

  void TearDown() override {
    StopQtUI();
    SetUserMessage(nullptr);
    TempFolderTest::TearDown();
  }

  // The geometry file of the windows, as Qt opens it.
  QString GeometryFile() const { return QString::fromStdString(Posix("prefs/UIGeometrySettingsQt5.ini")); }
};

// Waits until the application takes the window for its active one (QApplication::activeWindow(), where the
// dialogs find their owner). QTest::qWaitForWindowActive reads the platform's focus window, which Qt's
// windows platform can report active while the activation has yet to reach the application (or after it
// has left again, the window shown anew); the offscreen platform changes both at once.
inline bool WaitUntilActive(QWidget* window) {
  return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}
