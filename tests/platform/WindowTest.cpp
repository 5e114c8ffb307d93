// Window records: windows made with the styles and owner Windows gives them, the calls of the embedding
// changing a window's parent, enabled state, activation, order and focus as Windows does, the window longs
// and the class's extra bytes, and every call failing with 1400 for a handle that is no window. Under Wine
// the windows are those of its null graphics driver (tools/wine-run).
#include <gtest/gtest.h>

#include <vector>

#include "platform/WinAPI.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/WineDifferences.h"

namespace {

constexpr LPCWSTR kTestClass = WTEXT("ZZTestWindow");

// A class of the test's own, without extra bytes, and windows of it made for one test and destroyed
// afterwards (destroying a destroyed one fails harmlessly), the class with them.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() { EXPECT_NE(Register(kTestClass, 0), 0); }
  ~WindowTest() override {
    for (HWND window : fMade) DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassW(kTestClass, GetModuleHandleW(nullptr)));
  }

  static ATOM Register(LPCWSTR name, int extraBytes) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.cbWndExtra = extraBytes;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name;
    return RegisterClassW(&windowClass);
  }

  HWND Make(HWND parent = nullptr, DWORD style = 0, LPCWSTR className = kTestClass) {
    const HWND window =
        CreateWindowExW(0, className, WTEXT("test"), style, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr) << GetLastError();
    fMade.push_back(window);
    return window;
  }

 private:
  std::vector<HWND> fMade;
};

void ExpectLastError(DWORD error) {
  EXPECT_EQ(GetLastError(), error);
  SetLastError(0);
}

TEST_F(WindowTest, EveryCallRefusesWhatIsNoWindow) {
  const HWND destroyed = Make();
  ASSERT_TRUE(DestroyWindow(destroyed));
  const HWND window = Make();
  for (HWND notAWindow : {HWND{nullptr}, destroyed}) {
    SCOPED_TRACE(testing::Message() << notAWindow);
    const auto expectFailure = [](auto result, auto failed) {
      EXPECT_EQ(result, failed);
      ExpectLastError(ERROR_INVALID_WINDOW_HANDLE);
    };
    EXPECT_FALSE(IsWindow(notAWindow));
    expectFailure(SetParent(notAWindow, window), HWND{nullptr});
    expectFailure(GetParent(notAWindow), HWND{nullptr});
    expectFailure(EnableWindow(notAWindow, FALSE), BOOL{FALSE});
    expectFailure(IsWindowEnabled(notAWindow), BOOL{FALSE});
    expectFailure(BringWindowToTop(notAWindow), BOOL{FALSE});
    expectFailure(GetWindowLongPtrW(notAWindow, GWL_STYLE), LONG_PTR{0});
    expectFailure(SetWindowLongPtrW(notAWindow, GWL_STYLE, WS_CHILD), LONG_PTR{0});
    if (notAWindow != nullptr) {  // null is the desktop or no window for these
      expectFailure(SetParent(window, notAWindow), HWND{nullptr});
      expectFailure(GetTopWindow(notAWindow), HWND{nullptr});
      expectFailure(SetActiveWindow(notAWindow), HWND{nullptr});
      expectFailure(SetFocus(notAWindow), HWND{nullptr});
    }
  }
}

TEST_F(WindowTest, DestroyingWhatIsNoWindowFails) {
  ZZ_SKIP_UNDER_WINE("Wine's DestroyWindow answers 5 for any window not of the calling thread, none among them");
  const HWND destroyed = Make();
  ASSERT_TRUE(DestroyWindow(destroyed));
  for (HWND notAWindow : {HWND{nullptr}, destroyed}) {
    EXPECT_FALSE(DestroyWindow(notAWindow));
    ExpectLastError(ERROR_INVALID_WINDOW_HANDLE);
  }
}

#if ZZ_POSIX_MAPPING
// On Windows a window handle is no kernel handle, and a kernel handle's value may well name a window. Here
// both are entries of one handle table.
TEST_F(WindowTest, AHandleOfAnotherKindIsNoWindow) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(u"Z:\\*", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  const HWND notAWindow = static_cast<HWND>(search);
  EXPECT_FALSE(IsWindow(notAWindow));
  EXPECT_FALSE(EnableWindow(notAWindow, FALSE));
  ExpectLastError(ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(SetWindowLongPtrW(notAWindow, GWL_STYLE, WS_CHILD), 0);
  ExpectLastError(ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(DestroyWindow(notAWindow));
  ExpectLastError(ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_TRUE(FindClose(search));
}
#endif

TEST_F(WindowTest, ATopLevelWindowClipsItsSiblingsAndAnOverlappedOneHasATitleBar) {
  const HWND host = Make();
  const struct {
    DWORD style;
    HWND parent;
    LONG_PTR made;
  } cases[] = {
      {0, nullptr, WS_CLIPSIBLINGS | WS_CAPTION},
      {WS_CLIPCHILDREN, host, WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_CAPTION},
      {WS_POPUP, nullptr, WS_POPUP | WS_CLIPSIBLINGS},
      {WS_CHILD, host, WS_CHILD},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetWindowLongPtrW(Make(c.parent, c.style), GWL_STYLE), c.made) << c.style;
  }
  EXPECT_EQ(CreateWindowExW(0, kTestClass, WTEXT(""), WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  ExpectLastError(ERROR_TLW_WITH_WSCHILD);
}

TEST_F(WindowTest, GetParentAnswersAChildsParentAndAPopupsOwner) {
  const HWND host = Make();
  const HWND child = Make(host, WS_CHILD);
  const HWND owned = Make(host);
  const HWND popup = Make(child, WS_POPUP);  // owned by the child's top-level window
  EXPECT_EQ(GetParent(child), host);
  EXPECT_EQ(GetParent(owned), nullptr);
  EXPECT_EQ(GetParent(popup), host);
  EXPECT_EQ(GetParent(host), nullptr);
  EXPECT_EQ(GetTopWindow(host), child);  // owned windows are no children

  ASSERT_TRUE(DestroyWindow(host));  // and go with their owner
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_FALSE(IsWindow(popup));
}

// As the UI toolkit embeds a window: WS_CHILD first, then the new parent.
TEST_F(WindowTest, SetParentAnswersThePreviousParentAndRefusesACycle) {
  const HWND host = Make();
  const HWND dialog = Make();
  EXPECT_EQ(SetParent(dialog, host), GetDesktopWindow());
  EXPECT_EQ(GetTopWindow(host), dialog);
  EXPECT_EQ(GetParent(dialog), nullptr);  // not a child window without WS_CHILD
  SetWindowLongPtrW(dialog, GWL_STYLE, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  EXPECT_EQ(GetParent(dialog), host);
  const HWND inner = Make(dialog, WS_CHILD);
  EXPECT_EQ(GetParent(inner), dialog);

  EXPECT_EQ(SetParent(host, inner), nullptr);
  ExpectLastError(ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SetParent(host, host), nullptr);
  ExpectLastError(ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetParent(host), nullptr);

  EXPECT_EQ(SetParent(dialog, nullptr), host);
  EXPECT_EQ(GetParent(dialog), GetDesktopWindow());  // still WS_CHILD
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
  ExpectLastError(ERROR_ACCESS_DENIED);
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

TEST_F(WindowTest, BringingAWindowToTheTopPutsItAboveItsSiblings) {
  const HWND host = Make();
  const HWND first = Make(host, WS_CHILD);
  const HWND second = Make(host, WS_CHILD);
  for (HWND brought : {first, second, first}) {
    EXPECT_TRUE(BringWindowToTop(brought));
    EXPECT_EQ(GetTopWindow(host), brought);
  }
  EXPECT_EQ(GetTopWindow(first), nullptr);
}

TEST_F(WindowTest, ANewChildWindowIsOnTopOfItsSiblings) {
  ZZ_SKIP_UNDER_WINE("Wine puts a new child window below its siblings; Microsoft documents that a new window is "
                     "put at the top of the Z order of windows of its type");
  const HWND host = Make();
  Make(host, WS_CHILD);
  const HWND second = Make(host, WS_CHILD);
  EXPECT_EQ(GetTopWindow(host), second);
}

TEST_F(WindowTest, ActivationMovesTheFocusAndTheFocusActivates) {
  const HWND first = Make();
  const HWND second = Make();
  const HWND child = Make(first, WS_CHILD);
  SetActiveWindow(nullptr);

  EXPECT_TRUE(BringWindowToTop(first));
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), first);
  EXPECT_EQ(SetActiveWindow(second), first);
  EXPECT_EQ(GetFocus(), second);
  EXPECT_EQ(SetActiveWindow(child), second);  // a child window is never active itself
  EXPECT_EQ(GetActiveWindow(), second);

  // The focus activates the child's top-level window first, which takes the focus on the way.
  EXPECT_EQ(SetFocus(child), first);
  EXPECT_EQ(GetFocus(), child);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(SetActiveWindow(first), first);  // already active: the focus stays in the child
  EXPECT_EQ(GetFocus(), child);

  EXPECT_EQ(SetFocus(nullptr), child);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(SetFocus(second), second);  // its activation gave it the focus already
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_EQ(SetActiveWindow(nullptr), second);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowTest, BringingAChildToTheTopActivatesItsTopLevelWindow) {
  ZZ_SKIP_UNDER_WINE("Wine's BringWindowToTop of a child window activates nothing; Microsoft documents that "
                     "it activates the child's top-level window");
  const HWND host = Make();
  const HWND child = Make(host, WS_CHILD);
  SetActiveWindow(nullptr);
  EXPECT_TRUE(BringWindowToTop(child));
  EXPECT_EQ(GetActiveWindow(), host);
}

TEST_F(WindowTest, WindowLongsKeepTheirValuesAndRefuseOtherIndexes) {
  const HWND window = Make(nullptr, WS_CLIPCHILDREN);
  EXPECT_EQ(SetWindowLongPtrW(window, GWL_STYLE, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
            WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_CAPTION);
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE), 0x46000000);
  const struct {
    int index;
    LONG_PTR value;
  } longs[] = {
      {GWL_EXSTYLE, 0x20},  // an extended style without bits that Windows manages itself (WS_EX_TRANSPARENT)
      {GWLP_USERDATA, 42},
      {GWLP_ID, 42},
  };
  for (const auto& [index, value] : longs) {
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrW(window, index, value), 0);
    EXPECT_EQ(GetLastError(), 0u);  // a previous value of 0 leaves the last error alone
    EXPECT_EQ(GetWindowLongPtrW(window, index), value);
  }
  for (int index : {0, 7, -1}) {  // the class has no extra bytes
    SCOPED_TRACE(index);
    EXPECT_EQ(GetWindowLongPtrW(window, index), 0);
    ExpectLastError(ERROR_INVALID_INDEX);
    EXPECT_EQ(SetWindowLongPtrW(window, index, 1), 0);
    ExpectLastError(ERROR_INVALID_INDEX);
  }
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

TEST_F(WindowTest, AClassesExtraBytesStartAtZeroAndHoldLongsAtAnyOffset) {
  const LPCWSTR name = WTEXT("ZZExtraBytes");
  const ATOM atom = Register(name, 16);
  ASSERT_NE(atom, 0);
  // The class by its atom, as MAKEINTATOM names it.
  const HWND window = Make(nullptr, 0, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(atom)));
  EXPECT_EQ(GetWindowLongPtrW(window, 8), 0);
  EXPECT_EQ(SetWindowLongPtrW(window, 0, 0x1111111122222222), 0);
  EXPECT_EQ(SetWindowLongPtrW(window, 8, 0x3333333344444444), 0);
  EXPECT_EQ(GetWindowLongPtrW(window, 4), 0x4444444411111111);  // the bytes of both, little-endian
  EXPECT_EQ(GetWindowLongPtrW(window, 9), 0);
  ExpectLastError(ERROR_INVALID_INDEX);

  EXPECT_EQ(Register(WTEXT("zzextrabytes"), 0), 0);  // names ignore letter case
  ExpectLastError(ERROR_CLASS_ALREADY_EXISTS);
  EXPECT_FALSE(UnregisterClassW(name, GetModuleHandleW(nullptr)));
  ExpectLastError(ERROR_CLASS_HAS_WINDOWS);
  ASSERT_TRUE(DestroyWindow(window));
  EXPECT_TRUE(UnregisterClassW(name, GetModuleHandleW(nullptr)));
  EXPECT_FALSE(UnregisterClassW(name, GetModuleHandleW(nullptr)));
  ExpectLastError(ERROR_CLASS_DOES_NOT_EXIST);
  EXPECT_EQ(Register(WTEXT("ZZNegative"), -1), 0);
  ExpectLastError(ERROR_INVALID_PARAMETER);
}

}  // namespace
