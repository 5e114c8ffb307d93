// Window records: the calls of the embedding change a window's parent, enabled state, activation, order and
// focus as Windows does, and every call fails with 1400 for a handle that is no window.
#include <gtest/gtest.h>

#include <vector>

#include "platform/WinAPI.h"

namespace {

// Windows made for one test and destroyed afterwards (destroying a destroyed one fails harmlessly).
class WindowTest : public ::testing::Test {
 protected:
  ~WindowTest() override {
    for (HWND window : fMade) DestroyWindow(window);
  }

  HWND Make(HWND parent = nullptr, DWORD style = 0) {
    const HWND window =
        CreateWindowExW(0, u"ZZTestWindow", u"test", style, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    fMade.push_back(window);
    return window;
  }

 private:
  std::vector<HWND> fMade;
};

TEST_F(WindowTest, EveryCallRefusesWhatIsNoWindow) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(u"Z:\\*", &found);  // a handle of another kind
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  const HWND destroyed = Make();
  ASSERT_TRUE(DestroyWindow(destroyed));
  const HWND window = Make();
  for (HWND notAWindow : {HWND{nullptr}, destroyed, static_cast<HWND>(search)}) {
    SCOPED_TRACE(testing::Message() << notAWindow);
    const auto expectFailure = [](auto result, auto failed) {
      EXPECT_EQ(result, failed);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
      SetLastError(0);
    };
    EXPECT_FALSE(IsWindow(notAWindow));
    expectFailure(SetParent(notAWindow, window), HWND{nullptr});
    expectFailure(EnableWindow(notAWindow, FALSE), BOOL{FALSE});
    expectFailure(IsWindowEnabled(notAWindow), BOOL{FALSE});
    expectFailure(SetActiveWindow(notAWindow), HWND{nullptr});
    expectFailure(BringWindowToTop(notAWindow), BOOL{FALSE});
    expectFailure(GetWindowLongPtrW(notAWindow, GWL_STYLE), LONG_PTR{0});
    expectFailure(SetWindowLongPtrW(notAWindow, GWL_STYLE, WS_CHILD), LONG_PTR{0});
    expectFailure(DestroyWindow(notAWindow), BOOL{FALSE});
    if (notAWindow != nullptr) {  // null is the desktop for these
      expectFailure(SetParent(window, notAWindow), HWND{nullptr});
      expectFailure(GetTopWindow(notAWindow), HWND{nullptr});
      expectFailure(SetFocus(notAWindow), HWND{nullptr});
    }
  }
  EXPECT_EQ(GetParent(window), nullptr);
  FindClose(search);
}

TEST_F(WindowTest, SetParentAnswersThePreviousParentAndRefusesACycle) {
  const HWND host = Make();
  const HWND dialog = Make();
  EXPECT_EQ(SetParent(dialog, host), GetDesktopWindow());
  EXPECT_EQ(GetParent(dialog), host);
  const HWND inner = Make(dialog, WS_CHILD);
  EXPECT_EQ(GetParent(inner), dialog);

  EXPECT_EQ(SetParent(host, inner), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(SetParent(host, host), nullptr);
  EXPECT_EQ(GetParent(host), nullptr);

  EXPECT_EQ(SetParent(dialog, nullptr), host);
  EXPECT_EQ(GetParent(dialog), nullptr);
  EXPECT_EQ(SetParent(dialog, GetDesktopWindow()), GetDesktopWindow());
}

TEST_F(WindowTest, DestroyingAWindowDestroysItsChildren) {
  const HWND host = Make();
  const HWND child = Make(host, WS_CHILD);
  const HWND grandChild = Make(child, WS_CHILD);
  SetFocus(grandChild);
  ASSERT_TRUE(DestroyWindow(host));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandChild));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(WindowTest, EnablingAnswersWhetherTheWindowWasDisabledAndIsTheStyleBit) {
  const HWND host = Make();
  EXPECT_TRUE(IsWindowEnabled(host));
  EXPECT_FALSE(EnableWindow(host, FALSE));
  EXPECT_FALSE(IsWindowEnabled(host));
  EXPECT_EQ(GetWindowLongPtrW(host, GWL_STYLE) & WS_DISABLED, WS_DISABLED);
  EXPECT_TRUE(EnableWindow(host, FALSE));
  EXPECT_TRUE(EnableWindow(host, TRUE));
  EXPECT_TRUE(IsWindowEnabled(host));
  SetWindowLongPtrW(host, GWL_STYLE, WS_DISABLED);
  EXPECT_FALSE(IsWindowEnabled(host));
}

TEST_F(WindowTest, TopActiveAndFocusWindowsFollowTheCalls) {
  const HWND first = Make();
  const HWND second = Make();
  const HWND child = Make(first, WS_CHILD);
  EXPECT_EQ(GetTopWindow(nullptr), second);  // the newest window is on top

  EXPECT_TRUE(BringWindowToTop(first));
  EXPECT_EQ(GetTopWindow(nullptr), first);
  EXPECT_EQ(GetTopWindow(first), child);
  EXPECT_EQ(GetTopWindow(child), nullptr);
  EXPECT_EQ(GetActiveWindow(), first);

  EXPECT_EQ(SetActiveWindow(second), first);
  EXPECT_EQ(SetActiveWindow(child), second);
  EXPECT_EQ(GetActiveWindow(), first);  // a child activates its top-level window

  SetFocus(nullptr);
  EXPECT_EQ(SetFocus(second), nullptr);
  EXPECT_EQ(GetFocus(), second);
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_EQ(SetFocus(nullptr), second);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowTest, WindowLongsKeepTheirValuesAndRefuseOtherIndexes) {
  const HWND window = Make(nullptr, WS_CLIPCHILDREN);
  EXPECT_EQ(SetWindowLongPtrW(window, GWL_STYLE, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN), WS_CLIPCHILDREN);
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE), 0x46000000);
  for (int index : {GWL_EXSTYLE, GWLP_USERDATA, GWLP_ID}) {
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrW(window, index, 42), 0);
    EXPECT_EQ(GetLastError(), 0u);  // a previous value of 0 leaves the last error alone
    EXPECT_EQ(GetWindowLongPtrW(window, index), 42);
  }
  EXPECT_EQ(GetWindowLongPtrW(window, 7), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_EQ(SetWindowLongPtrW(window, -4, 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

}  // namespace
