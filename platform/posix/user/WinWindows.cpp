// Windows on POSIX: each window is a record in the process's window table, entered into the handle table so
// that its handle is never another object's. The table also keeps the active window, the focus window and
// the order of siblings. There is no keyboard: no key is ever down.
#include "platform/WinUser.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/posix/kernel/HandleTable.h"

namespace {

struct Window : zzplatform::HandleObject {
  HWND parent = nullptr;  // null: a top-level window (a child of the desktop)
  LONG_PTR style = 0;
  LONG_PTR exStyle = 0;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  uint64_t zOrder = 0;  // the highest of a window's children is at their top
};

struct WindowTable {
  std::mutex lock;
  std::map<HWND, std::shared_ptr<Window>> windows;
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

void RemoveWithChildren(WindowTable& table, HWND window) {
  std::vector<HWND> children;
  for (const auto& [handle, record] : table.windows) {
    if (record->parent == window) children.push_back(handle);
  }
  for (HWND child : children) RemoveWithChildren(table, child);
  if (table.active == window) table.active = nullptr;
  if (table.focus == window) table.focus = nullptr;
  table.windows.erase(window);
  zzplatform::RemoveHandle(window, [](const zzplatform::HandleObject& object) {
    return dynamic_cast<const Window*>(&object) != nullptr;
  });
}

LONG_PTR* Field(Window& window, int index) {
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
      SetLastError(ERROR_INVALID_INDEX);
      return nullptr;
  }
}

}  // namespace

HWND CreateWindowExW(DWORD exStyle, LPCWSTR, LPCWSTR, DWORD style, int, int, int, int, HWND parent, HMENU menu,
                     HINSTANCE, LPVOID) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  if (parent != nullptr && Find(table, parent) == nullptr) return nullptr;
  auto window = std::make_shared<Window>();
  window->parent = ParentKey(table, parent);
  window->style = static_cast<LONG_PTR>(style);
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
  return record != nullptr ? record->parent : nullptr;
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
  if (Find(table, window) == nullptr) return nullptr;
  const HWND previous = table.active;
  table.active = TopLevelOf(table, window);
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
  // Bringing a window to the top activates its top-level window.
  table.active = TopLevelOf(table, window);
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
  if (window != nullptr && Find(table, window) == nullptr) return nullptr;
  const HWND previous = table.focus;
  table.focus = window;
  // The focus window's top-level window becomes the active one.
  if (window != nullptr) table.active = TopLevelOf(table, window);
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
  if (record == nullptr) return 0;
  const LONG_PTR* field = Field(*record, index);
  return field != nullptr ? *field : 0;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  Window* record = Find(table, window);
  if (record == nullptr) return 0;
  LONG_PTR* field = Field(*record, index);
  if (field == nullptr) return 0;
  const LONG_PTR previous = *field;
  *field = value;
  return previous;
}
