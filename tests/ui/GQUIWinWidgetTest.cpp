// The embedding under a native window: what a GQUIWinWidget does to its native parent (a window record of the
// platform layer) for its child windows and its tab order, and the host wrapper of the UI module.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWizardPage>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/support/UIFixture.h"
#include "ui/GQUIWinWidget.h"

namespace {

// The widget's protected handlers, for the calls the native side makes.
class ProbeWinWidget : public GQUIWinWidget {
 public:
  using GQUIWinWidget::GQUIWinWidget;
  using GQUIWinWidget::focusNextPrevChild;
  using GQUIWinWidget::nativeEvent;
};

void DeliverDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

constexpr LPCWSTR kHostClass = WTEXT("ZZHostWindow");

// A host window of a class of the test's own (Windows makes no window of a class that is not registered),
// and the windows a test makes besides it; the windows and the class go after the test.
class WinWidgetTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kHostClass;
    ASSERT_NE(RegisterClassW(&windowClass), 0) << GetLastError();
    fHost = MakeWindow(800, 600);
    ASSERT_NE(fHost, nullptr);
  }
  void TearDown() override {
    for (HWND window : fMade) DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassW(kHostClass, GetModuleHandleW(nullptr))) << GetLastError();
    UITest::TearDown();
  }

  HWND MakeWindow(int width, int height) {
    const HWND window = CreateWindowExW(0, kHostClass, WTEXT("Host"), 0, 0, 0, width, height, nullptr, nullptr,
                                        nullptr, nullptr);
    EXPECT_NE(window, nullptr) << GetLastError();
    fMade.push_back(window);
    return window;
  }

  HWND fHost = nullptr;

 private:
  std::vector<HWND> fMade;
};

// Qt's windows platform gives the widget a native window, which becomes a child window of the native parent;
// the offscreen platform has none, and nothing is embedded. Either way the widget stays a window for Qt and
// the native parent keeps its styles.
TEST_F(WinWidgetTest, TheWidgetsNativeWindowBecomesAChildOfTheNativeParentWhereThePlatformHasOne) {
  const LONG_PTR style = GetWindowLongPtrW(fHost, GWL_STYLE);
  ProbeWinWidget widget(fHost, nullptr, Qt::WindowFlags());
  EXPECT_EQ(widget.GetNativeParent(), fHost);
  EXPECT_TRUE(widget.isWindow());
  EXPECT_EQ(GetWindowLongPtrW(fHost, GWL_STYLE), style);
  if (QGuiApplication::platformName() != QLatin1String("windows")) {
    EXPECT_EQ(GetTopWindow(fHost), nullptr);
    return;
  }
  const HWND own = reinterpret_cast<HWND>(widget.winId());
  EXPECT_EQ(GetParent(own), fHost);
  EXPECT_EQ(GetTopWindow(fHost), own);
  EXPECT_EQ(GetWindowLongPtrW(own, GWL_STYLE) & (WS_CHILD | WS_CAPTION), WS_CHILD);
}

TEST_F(WinWidgetTest, AModalChildWindowDisablesTheNativeParentWhileShown) {
  ProbeWinWidget widget(fHost, nullptr, Qt::WindowFlags());
  QDialog modal(&widget);
  modal.setWindowModality(Qt::ApplicationModal);
  modal.show();
  EXPECT_FALSE(IsWindowEnabled(fHost));
  EXPECT_TRUE(widget.isHidden());
  modal.hide();
  EXPECT_TRUE(IsWindowEnabled(fHost));

  QDialog modeless(&widget);
  modeless.show();
  EXPECT_TRUE(IsWindowEnabled(fHost));
}

TEST_F(WinWidgetTest, TheNativeParentIsEnabledAgainWhenTheModalChildGoes) {
  ProbeWinWidget widget(fHost, nullptr, Qt::WindowFlags());
  auto* modal = new QDialog(&widget);
  modal->setWindowModality(Qt::WindowModal);
  modal->show();
  ASSERT_FALSE(IsWindowEnabled(fHost));
  modal->setParent(nullptr);
  EXPECT_TRUE(IsWindowEnabled(fHost));
  delete modal;
}

TEST_F(WinWidgetTest, AWizardPageIsNoWindowOfTheWidget) {
  ProbeWinWidget widget(fHost, nullptr, Qt::WindowFlags());
  QWizardPage page(&widget);
  page.setWindowFlags(Qt::Dialog);
  page.setWindowModality(Qt::ApplicationModal);
  page.show();
  EXPECT_TRUE(IsWindowEnabled(fHost));
}

TEST_F(WinWidgetTest, ClosingAChildActivatesTheNativeParentAndADeactivatedHiddenModalOneBringsItToTheTop) {
  const HWND other = MakeWindow(10, 10);
  ProbeWinWidget widget(fHost, nullptr, Qt::WindowFlags());
  QDialog dialog(&widget);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  SetActiveWindow(other);
  dialog.close();
  EXPECT_EQ(GetActiveWindow(), fHost);

  ASSERT_TRUE(BringWindowToTop(other));
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(&dialog, &deactivate);
  // Windows keeps the windows a window owns above it: the dialog's native window (Qt's windows platform
  // gives it one, owned by the native parent) comes to the top with the native parent.
  const bool dialogHasNativeWindow = QGuiApplication::platformName() == QLatin1String("windows");
  EXPECT_EQ(GetTopWindow(nullptr), dialogHasNativeWindow ? reinterpret_cast<HWND>(dialog.winId()) : fHost);
}

TEST_F(WinWidgetTest, AWidgetGoesWithItsDeleteOnCloseWindowButTheHostWrapperStays) {
  QPointer<GQUIWinWidget> widget = new GQUIWinWidget(fHost, nullptr, Qt::WindowFlags());
  auto* dialog = new QDialog(widget);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  dialog->close();
  DeliverDeferredDeletes();
  EXPECT_TRUE(widget.isNull());

  static HWND host = nullptr;
  host = fHost;
  SetHostWindowProvider([] { return host; });
  QPointer<QWidget> wrapper = GetDefaultDialogParent();
  ASSERT_NE(qobject_cast<GQUIWidgetWrapper*>(wrapper), nullptr);
  auto* hostDialog = new QDialog(wrapper);
  hostDialog->setAttribute(Qt::WA_DeleteOnClose);
  hostDialog->show();
  hostDialog->close();
  DeliverDeferredDeletes();
  EXPECT_FALSE(wrapper.isNull());
  EXPECT_EQ(GetDefaultDialogParent(), wrapper);
  SetHostWindowProvider(nullptr);
  EXPECT_TRUE(wrapper.isNull());
  EXPECT_EQ(GetDefaultDialogParent(), nullptr);
}

TEST_F(WinWidgetTest, TheTabOrderRunsOnIntoTheNativeParentAndComesBack) {
  ProbeWinWidget widget(fHost, nullptr, Qt::WindowFlags());
  auto* layout = new QVBoxLayout(&widget);
  auto* first = new QLineEdit(&widget);
  auto* last = new QLineEdit(&widget);
  layout->addWidget(first);
  layout->addWidget(last);
  widget.show();
  SetFocus(nullptr);

  first->setFocus();
  EXPECT_TRUE(widget.focusNextPrevChild(true));
  EXPECT_EQ(widget.focusWidget(), last);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_TRUE(widget.focusNextPrevChild(true));  // past the last widget: to the native parent
  EXPECT_EQ(GetFocus(), fHost);

  SetFocus(nullptr);
  first->setFocus();
  EXPECT_TRUE(widget.focusNextPrevChild(false));  // before the first widget
  EXPECT_EQ(GetFocus(), fHost);

  // The native parent hands the focus back (Shift is never down here): the first widget takes it.
  last->setFocus();
  MSG message{fHost, WM_SETFOCUS, 0, 0, 0, {0, 0}};
  long result = 0;
  EXPECT_FALSE(widget.nativeEvent("windows_generic_MSG", &message, &result));
  EXPECT_EQ(widget.focusWidget(), first);
}

}  // namespace
