// Windows of the platform layer: the few window calls with which the UI toolkit embeds its dialogs under the
// host's main window, and the calls that make and inspect windows. On POSIX there is no window system behind
// them: a window is a record of its parent, styles and data, and the process keeps which window is active,
// which has the focus and the order of siblings, so that a caller sees the state the calls leave.
#pragma once

// On Windows the system's own declarations stand here.
#ifdef _WIN32
#include "platform/WinAPI.h"
#else

#include "platform/WinTypes.h"

typedef HANDLE HMENU;
typedef int16_t SHORT;
typedef uintptr_t UINT_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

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

// Window styles.
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L

// The indexes of Get/SetWindowLongPtrW.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GWLP_ID (-12)

#define WM_SETFOCUS 0x0007
#define VK_SHIFT 0x10

// The class name is not looked up (there are no window classes, procedures or messages); the position and
// size are not kept. A parent that is no window fails with ERROR_INVALID_WINDOW_HANDLE.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);
// Destroys the window and its child windows.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetDesktopWindow();

// The previous parent (the desktop window for a top-level window). A null new parent is the desktop.
HWND SetParent(HWND child, HWND newParent);
// The parent window; null for a top-level window.
HWND GetParent(HWND window);

// Nonzero when the window was disabled before the call.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// Activation and focus. Each answers the window that was active or had the focus before, null for none.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL BringWindowToTop(HWND window);
// The child at the top of the window's children (the desktop's for null); null when it has none.
HWND GetTopWindow(HWND window);
HWND SetFocus(HWND window);
HWND GetFocus();
// The state of a virtual key: bit 15 set while the key is down.
SHORT GetKeyState(int virtualKey);

LONG_PTR GetWindowLongPtrW(HWND window, int index);
// Answers the previous value. A previous value of 0 answers 0 and leaves the last error as it was.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);

#endif  // _WIN32
