// The process's handle table: handle values to the objects they stand for. Values are multiples of 4 from 4
// on, never reused while the process runs, so neither null nor INVALID_HANDLE_VALUE is ever a handle. Every
// kind of object has a class derived from HandleObject; a call finds the object of its own kind and fails
// with ERROR_INVALID_HANDLE for a value that stands for nothing or for another kind.
#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/WinTypes.h"

namespace zzplatform {

class HandleObject {
 public:
  virtual ~HandleObject() = default;
};

// An object that CloseHandle closes: files, and any later kernel object kind. (Search handles are not
// kernel objects: FindClose closes them.)
class KernelObject : public HandleObject {};

// Enters an object into the table and answers its new handle.
HANDLE AddHandle(std::shared_ptr<HandleObject> object);

// The object of a handle, or null.
std::shared_ptr<HandleObject> LookUpHandle(HANDLE handle);

// Removes a handle from the table when accepts says its object is of the right kind, and answers the
// object (which lives on while someone still uses it), or null.
std::shared_ptr<HandleObject> RemoveHandle(HANDLE handle, bool (*accepts)(const HandleObject&));

// Sets the last error ERROR_INVALID_HANDLE.
void SetInvalidHandleError();

// The object of a handle when it is a T; otherwise null with the last error ERROR_INVALID_HANDLE.
template <typename T>
std::shared_ptr<T> FindHandle(HANDLE handle) {
  const std::shared_ptr<HandleObject> found = LookUpHandle(handle);
  std::shared_ptr<T> object;
  if (const HandleObject* held = found.get()) {
    // An object of exactly the kind asked for, the usual case, needs no walk over the class hierarchy.
    object = typeid(*held) == typeid(T) ? std::static_pointer_cast<T>(found) : std::dynamic_pointer_cast<T>(found);
  }
  if (object == nullptr) SetInvalidHandleError();
  return object;
}

// Resolves a handle for the calling thread and keeps its object from being destroyed until Unpin: the
// thread's last handle pinned is remembered with its object, so pinning it again costs a few plain loads and
// stores, no lock and no reference count. A CloseHandle in another thread meanwhile removes the handle at
// once and waits for the Unpin before it destroys the object, so a pin is held only for a step that does not
// block. The object of the handle when it is exactly of the type, otherwise null, nothing pinned and the
// last error ERROR_INVALID_HANDLE. One handle at a time per thread.
HandleObject* PinHandle(HANDLE handle, const std::type_info& type);
void UnpinHandle();

// PinHandle for a scope, typed: the hot calls on one handle (taking and releasing a mutex) find its object.
template <typename T>
class PinnedHandle {
  static_assert(std::is_final<T>::value, "a pinned handle's object is checked by its exact type");

 public:
  explicit PinnedHandle(HANDLE handle) : fObject(static_cast<T*>(PinHandle(handle, typeid(T)))) {}
  ~PinnedHandle() {
    if (fObject != nullptr) UnpinHandle();
  }
  PinnedHandle(const PinnedHandle&) = delete;
  PinnedHandle& operator=(const PinnedHandle&) = delete;

  explicit operator bool() const { return fObject != nullptr; }
  T* operator->() const { return fObject; }

 private:
  T* fObject;
};

// Closes a handle of a T: false with the last error ERROR_INVALID_HANDLE when it is none.
template <typename T>
bool CloseHandleOf(HANDLE handle) {
  const auto isT = [](const HandleObject& object) { return dynamic_cast<const T*>(&object) != nullptr; };
  if (RemoveHandle(handle, isT) != nullptr) return true;
  SetInvalidHandleError();
  return false;
}

}  // namespace zzplatform
