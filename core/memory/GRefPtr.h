// GRefPtr<T>: a pointer that holds one counted reference on an object with AddRef and Release (a
// GThreadSafeRefCount, for instance) and gives it back when it lets go of the object. It is exactly as large as
// a plain pointer, so it takes a plain pointer's place in a layout.
//
// A pointer made from a raw pointer says how it comes by its reference: kAddRef takes a reference of its own
// (the count goes up), kAdoptRef takes over a reference the caller holds (the count stays). Copies add a
// reference, moves hand it on. Whenever the pointer lets go of an object, it points at its new object (or at
// nothing) before the old one is released, so that nothing reached from a destructor finds a dying object.
#pragma once

#include <cstddef>
#include <utility>

struct GAddRefTag {};
struct GAdoptRefTag {};
constexpr GAddRefTag kAddRef{};
constexpr GAdoptRefTag kAdoptRef{};

template <class T>
class GRefPtr {
 public:
  constexpr GRefPtr() noexcept = default;
  constexpr GRefPtr(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor): a null reference
  GRefPtr(T* object, GAddRefTag) noexcept : fObject(object) {
    if (fObject != nullptr) fObject->AddRef();
  }
  GRefPtr(T* object, GAdoptRefTag) noexcept : fObject(object) {}
  GRefPtr(const GRefPtr& other) noexcept : GRefPtr(other.fObject, kAddRef) {}
  GRefPtr(GRefPtr&& other) noexcept : fObject(other.fObject) { other.fObject = nullptr; }
  ~GRefPtr() { reset(); }

  GRefPtr& operator=(const GRefPtr& other) noexcept {
    GRefPtr(other).swap(*this);
    return *this;
  }
  GRefPtr& operator=(GRefPtr&& other) noexcept {
    GRefPtr(std::move(other)).swap(*this);
    return *this;
  }

  // Releases the reference and points at nothing.
  void reset() noexcept {
    T* released = fObject;
    fObject = nullptr;
    if (released != nullptr) released->Release();
  }
  // Points at object (null allowed) with a reference of its own; nothing changes when it points there already.
  void reset(T* object, GAddRefTag) noexcept {
    if (object != fObject) GRefPtr(object, kAddRef).swap(*this);
  }
  void swap(GRefPtr& other) noexcept { std::swap(fObject, other.fObject); }

  T* get() const noexcept { return fObject; }
  T* operator->() const noexcept { return fObject; }
  T& operator*() const noexcept { return *fObject; }
  explicit operator bool() const noexcept { return fObject != nullptr; }

  friend bool operator==(const GRefPtr& left, const GRefPtr& right) { return left.fObject == right.fObject; }
  friend bool operator==(const GRefPtr& left, const T* right) { return left.fObject == right; }
  friend bool operator==(const T* left, const GRefPtr& right) { return left == right.fObject; }
  friend bool operator!=(const GRefPtr& left, const GRefPtr& right) { return !(left == right); }
  friend bool operator!=(const GRefPtr& left, const T* right) { return !(left == right); }
  friend bool operator!=(const T* left, const GRefPtr& right) { return !(left == right); }

 private:
  T* fObject = nullptr;
};

class GThreadSafeRefCount;
static_assert(sizeof(GRefPtr<GThreadSafeRefCount>) == sizeof(GThreadSafeRefCount*),
              "a counted reference takes the place of a plain pointer");
