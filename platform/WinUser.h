// Windows of the platform layer: the few window calls with which the UI toolkit embeds its dialogs under the
// host's main window, and the calls that register classes and make and inspect windows. On POSIX there is no
// window system behind them: a window is a record of its parent, owner, styles and data, and the process
// keeps which window is active, which has the focus and the order of siblings, so that a caller sees the
// state the calls leave.
#pragma once

// On Windows the system's own declarations stand here.
#ifdef _WIN32
#include "platform/WinAPI.h"
#else

#include "platform/WinTypes.h"

typedef HANDLE HMENU;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HBRUSH;
typedef WORD ATOM;
typedef int16_t SHORT;
typedef uintptr_t UINT_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

// The calling convention of window procedures (the only one on 64-bit Windows).
#define CALLBACK
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// A window class to register: its procedure is kept but never called (there are no messages), and of the
// rest only the name and the extra window bytes count.
struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};

struct POINT {
  LONG x;
  LONG y;
};

// A message as the window system delivers it (what Qt's native event of type "windows_generic_MSG" points
// to).
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

// Window styles (an overlapped window is one with neither WS_POPUP nor WS_CHILD).
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L

// The indexes of Get/SetWindowLongPtrW.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GWLP_ID (-12)

#define WM_SETFOCUS 0x0007
#define VK_SHIFT 0x10

// Classes are known by name (letter case ignored) or by the atom RegisterClassW answers, whatever the module
// instance. A name already registered fails with ERROR_CLASS_ALREADY_EXISTS, negative extra bytes with
// ERROR_INVALID_PARAMETER; unregistering a class that is none fails with ERROR_CLASS_DOES_NOT_EXIST, one that
// still has windows with ERROR_CLASS_HAS_WINDOWS.
ATOM RegisterClassW(const WNDCLASSW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// There are no messages to handle: answers 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A WS_CHILD window is a child of the parent given (ERROR_TLW_WITH_WSCHILD without one), any other window is
// top-level and owned by it; a top-level window gets WS_CLIPSIBLINGS, an overlapped one WS_CAPTION too. A
// class name that is not registered stands for a class without extra bytes; the position and size are not
// kept. A parent that is no window fails with ERROR_INVALID_WINDOW_HANDLE.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);
// Destroys the window, its child windows and the windows it owns.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetDesktopWindow();

// The previous parent (the desktop window for a top-level window). A null new parent is the desktop. The
// styles stay as they are: a window to embed is given WS_CHILD first.
HWND SetParent(HWND child, HWND newParent);
// The parent of a WS_CHILD window (the desktop window for one made top-level), the owner of a WS_POPUP one;
// null for any other.
HWND GetParent(HWND window);

// Nonzero when the window was disabled before the call.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// Activation and focus. Each answers the window that was active or had the focus before, null for none.
// Activating a window moves the focus to it unless the focus is already within it. SetActiveWindow of null
// leaves no window active; of a child window it changes nothing. BringWindowToTop activates the window's
// top-level window, and so does SetFocus.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL BringWindowToTop(HWND window);
// The child at the top of the window's children (the desktop's for null); null when it has none.
HWND GetTopWindow(HWND window);
HWND SetFocus(HWND window);
HWND GetFocus();
// The state of a virtual key: bit 15 set while the key is down.
SHORT GetKeyState(int virtualKey);

// The negative indexes below, or the offset of a LONG_PTR in the class's extra window bytes (zero at first).
LONG_PTR GetWindowLongPtrW(HWND window, int index);
// Answers the previous value. A previous value of 0 answers 0 and leaves the last error as it was.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);

#endif  // _WIN32
