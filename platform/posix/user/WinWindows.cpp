// Windows on POSIX: each window is a record in the process's window table, entered into the handle table so
// that its handle is never another object's. The table also keeps the registered classes, the active window,
// the focus window and the order of siblings. There is no keyboard: no key is ever down.
#include "platform/WinUser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/kernel/HandleTable.h"

namespace {

// Windows answers atoms of registered classes from this value up.
constexpr ATOM kFirstClassAtom = 0xC000;

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  size_t extraBytes = 0;
};

struct Window : zzplatform::HandleObject {
  HWND parent = nullptr;  // null: a top-level window (a child of the desktop)
  HWND owner = nullptr;   // of a top-level window; null for none
  ATOM classAtom = 0;     // 0: a class that is not registered
  LONG_PTR style = 0;
  LONG_PTR exStyle = 0;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  std::vector<unsigned char> extraBytes;  // the class's extra window memory
  uint64_t zOrder = 0;                    // the highest of a window's children is at their top
};

struct WindowTable {
  std::mutex lock;
  std::map<HWND, std::shared_ptr<Window>> windows;
  std::vector<WindowClass> classes;
  HWND desktop = nullptr;
  HWND active = nullptr;
  HWND focus = nullptr;
  uint64_t lastZOrder = 0;
};

// The table lives until the process ends, like the handle table.
WindowTable& Table() {
  static WindowTable* table = new WindowTable;
  return *table;
}

// The calls below take the table's lock and use these helpers under it.

Window* Find(WindowTable& table, HWND handle) {
  const auto found = table.windows.find(handle);
  if (found != table.windows.end()) return found->second.get();
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

HWND AddWindow(WindowTable& table, std::shared_ptr<Window> window) {
  window->zOrder = ++table.lastZOrder;
  const HWND handle = zzplatform::AddHandle(window);
  table.windows.emplace(handle, std::move(window));
  return handle;
}

HWND Desktop(WindowTable& table) {
  if (table.desktop == nullptr) table.desktop = AddWindow(table, std::make_shared<Window>());
  return table.desktop;
}

// Null stands for the desktop, and so does the desktop's own handle.
HWND ParentKey(WindowTable& table, HWND parent) { return parent == table.desktop ? nullptr : parent; }

bool IsSelfOrAncestor(WindowTable& table, HWND ancestor, HWND window) {
  for (HWND walk = window; walk != nullptr; walk = table.windows.at(walk)->parent) {
    if (walk == ancestor) return true;
  }
  return false;
}

HWND TopLevelOf(WindowTable& table, HWND window) {
  while (HWND parent = table.windows.at(window)->parent) window = parent;
  return window;
}

// A child window in the sense of the activation and GetParent: WS_CHILD without WS_POPUP.
bool IsChildStyle(LONG_PTR style) { return (style & (WS_CHILD | WS_POPUP)) == WS_CHILD; }

// Makes a window the active one (null: none). As when the window's procedure hands the activation on to
// DefWindowProcW, the focus moves to the window unless it is already within it.
void Activate(WindowTable& table, HWND window) {
  if (window == table.active) return;
  table.active = window;
  if (window == nullptr || table.focus == nullptr || TopLevelOf(table, table.focus) != window) {
    table.focus = window;
  }
}

// A class name, or an atom in the low word of the name's pointer.
WindowClass* FindClass(WindowTable& table, LPCWSTR name) {
  const auto value = reinterpret_cast<uintptr_t>(name);
  for (WindowClass& windowClass : table.classes) {
    if (value <= 0xFFFF ? windowClass.atom == value : zzplatform::EqualIgnoringCase(windowClass.name, name)) {
      return &windowClass;
    }
  }
  return nullptr;
}

// The lowest atom no registered class has; 0 when all are taken.
ATOM FreeClassAtom(const WindowTable& table) {
  for (uint32_t atom = kFirstClassAtom; atom <= 0xFFFF; ++atom) {
    const bool used = std::any_of(table.classes.begin(), table.classes.end(),
                                  [atom](const WindowClass& windowClass) { return windowClass.atom == atom; });
    if (!used) return static_cast<ATOM>(atom);
  }
  return 0;
}

void RemoveWithChildren(WindowTable& table, HWND window) {
  std::vector<HWND> children;
  for (const auto& [handle, record] : table.windows) {
    if (record->parent == window || record->owner == window) children.push_back(handle);
  }
  for (HWND child : children) RemoveWithChildren(table, child);
  if (table.active == window) table.active = nullptr;
  if (table.focus == window) table.focus = nullptr;
  table.windows.erase(window);
  zzplatform::RemoveHandle(window, [](const zzplatform::HandleObject& object) {
    return dynamic_cast<const Window*>(&object) != nullptr;
  });
}

// Where the value of an index is kept: a field of the record, or a LONG_PTR's bytes of the extra window
// memory at any offset; null (the last error set) for any other index.
void* Slot(Window& window, int index) {
  switch (index) {
    case GWL_STYLE:
      return &window.style;
    case GWL_EXSTYLE:
      return &window.exStyle;
    case GWLP_USERDATA:
      return &window.userData;
    case GWLP_ID:
      return &window.id;
    default:
      if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= window.extraBytes.size()) {
        return window.extraBytes.data() + index;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return nullptr;
  }
}

}  // namespace

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
  if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->cbWndExtra < 0 ||
      windowClass->cbClsExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  if (FindClass(table, windowClass->lpszClassName) != nullptr) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  const ATOM atom = FreeClassAtom(table);
  if (atom == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  table.classes.push_back({windowClass->lpszClassName, atom, static_cast<size_t>(windowClass->cbWndExtra)});
  return atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const WindowClass* windowClass = FindClass(table, className);
  if (windowClass == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (const auto& [handle, record] : table.windows) {
    if (record->classAtom == windowClass->atom) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  }
  table.classes.erase(table.classes.begin() + (windowClass - table.classes.data()));
  return TRUE;
}

LRESULT DefWindowProcW(HWND, UINT, WPARAM, LPARAM) { return 0; }

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR, DWORD style, int, int, int, int, HWND parent,
                     HMENU menu, HINSTANCE, LPVOID) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  if (parent != nullptr && Find(table, parent) == nullptr) return nullptr;
  auto window = std::make_shared<Window>();
  window->style = static_cast<LONG_PTR>(style);
  if (IsChildStyle(window->style)) {
    if (parent == nullptr) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    window->parent = ParentKey(table, parent);
  } else {
    // Any other window is top-level; a parent given is its owner, or rather that window's top-level window.
    if (ParentKey(table, parent) != nullptr) window->owner = TopLevelOf(table, parent);
    window->style |= WS_CLIPSIBLINGS;
    if ((style & WS_POPUP) == 0) window->style |= WS_CAPTION;  // an overlapped window has a title bar
  }
  if (const WindowClass* windowClass = FindClass(table, className)) {
    window->classAtom = windowClass->atom;
    window->extraBytes.assign(windowClass->extraBytes, 0);
  }
  window->exStyle = static_cast<LONG_PTR>(exStyle);
  // A child window's menu argument is its identifier.
  window->id = reinterpret_cast<LONG_PTR>(menu);
  return AddWindow(table, std::move(window));
}

BOOL DestroyWindow(HWND window) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  if (Find(table, window) == nullptr) return FALSE;
  if (window == table.desktop) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  RemoveWithChildren(table, window);
  return TRUE;
}

BOOL IsWindow(HWND window) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.windows.count(window) != 0 ? TRUE : FALSE;
}

HWND GetDesktopWindow() {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  return Desktop(table);
}

HWND SetParent(HWND child, HWND newParent) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  Window* record = Find(table, child);
  if (record == nullptr || (newParent != nullptr && Find(table, newParent) == nullptr)) return nullptr;
  const HWND parent = ParentKey(table, newParent);
  // A window cannot become a child of itself or of one of its own descendants.
  if (child == table.desktop || (parent != nullptr && IsSelfOrAncestor(table, child, parent))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HWND previous = record->parent != nullptr ? record->parent : Desktop(table);
  record->parent = parent;
  return previous;
}

HWND GetParent(HWND window) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const Window* record = Find(table, window);
  if (record == nullptr) return nullptr;
  if ((record->style & WS_POPUP) != 0) return record->owner;
  if ((record->style & WS_CHILD) != 0) return record->parent != nullptr ? record->parent : Desktop(table);
  return nullptr;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  Window* record = Find(table, window);
  if (record == nullptr) return FALSE;
  const bool wasDisabled = (record->style & WS_DISABLED) != 0;
  if (enable) {
    record->style &= ~static_cast<LONG_PTR>(WS_DISABLED);
  } else {
    record->style |= WS_DISABLED;
  }
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const Window* record = Find(table, window);
  return record != nullptr && (record->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

HWND SetActiveWindow(HWND window) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  if (window != nullptr) {
    const Window* record = Find(table, window);
    if (record == nullptr) return nullptr;
    if (IsChildStyle(record->style)) return table.active;  // only a top-level window can be active
  }
  const HWND previous = table.active;
  Activate(table, window);
  return previous;
}

HWND GetActiveWindow() {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.active;
}

BOOL BringWindowToTop(HWND window) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  Window* record = Find(table, window);
  if (record == nullptr) return FALSE;
  record->zOrder = ++table.lastZOrder;
  Activate(table, TopLevelOf(table, window));
  return TRUE;
}

HWND GetTopWindow(HWND window) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  if (window != nullptr && Find(table, window) == nullptr) return nullptr;
  const HWND parent = ParentKey(table, window);
  HWND top = nullptr;
  uint64_t topOrder = 0;
  for (const auto& [handle, record] : table.windows) {
    if (record->parent == parent && handle != table.desktop && record->zOrder > topOrder) {
      top = handle;
      topOrder = record->zOrder;
    }
  }
  return top;
}

HWND SetFocus(HWND window) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  if (window != nullptr) {
    if (Find(table, window) == nullptr) return nullptr;
    // The focus window's top-level window becomes the active one first.
    Activate(table, TopLevelOf(table, window));
  }
  const HWND previous = table.focus;
  table.focus = window;
  return previous;
}

HWND GetFocus() {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.focus;
}

SHORT GetKeyState(int) { return 0; }

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  Window* record = Find(table, window);
  const void* slot = record != nullptr ? Slot(*record, index) : nullptr;
  LONG_PTR value = 0;
  if (slot != nullptr) std::memcpy(&value, slot, sizeof value);
  return value;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  Window* record = Find(table, window);
  void* slot = record != nullptr ? Slot(*record, index) : nullptr;
  if (slot == nullptr) return 0;
  LONG_PTR previous = 0;
  std::memcpy(&previous, slot, sizeof previous);
  std::memcpy(slot, &value, sizeof value);
  return previous;
}
