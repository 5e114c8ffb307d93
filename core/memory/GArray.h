// GArray<T>: the framework's growable array. It owns its elements (constructed and destroyed in place, in
// storage from the pooled allocator) and keeps a list of the live iterators that walk it, so that a walk
// survives insertion and removal of elements: signal delivery walks its receivers while receivers subscribe
// and unsubscribe, themselves included.
//
// Iterator rules: an insertion at index i moves every live iterator whose index is >= i one place on, so an
// iterator stays on its element; a removal at index i moves the iterators behind i back by one, and an
// iterator that stood on the removed element is placed so that its next step yields the element that
// followed it in its direction. Destroying the array detaches its iterators, which then yield nothing.
#pragma once

#include <cassert>
#include <cstdint>
#include <new>
#include <utility>

#include "core/memory/GFastAllocator.h"

template <typename T>
class GArray {
 public:
  enum class Direction { kForward, kBackward };

  // A live walk over the array in one direction. It registers itself with the array on construction and
  // unregisters on destruction. Next yields a pointer to the next element (valid until the array changes),
  // or null at the end of the walk and after the array is gone.
  class Iterator {
   public:
    explicit Iterator(GArray& array, Direction direction = Direction::kForward)
        : fArray(&array),
          fDirection(direction),
          fIndex(direction == Direction::kForward ? -1 : array.fCount),
          fNext(array.fIterators) {
      array.fIterators = this;
    }
    ~Iterator() {
      if (fState != State::kDetached) fArray->Unlink(this);
    }
    Iterator(const Iterator&) = delete;
    Iterator& operator=(const Iterator&) = delete;

    T* Next() {
      if (fState == State::kDetached) return nullptr;
      fIndex += IsForward() ? 1 : -1;
      fState = State::kPositioned;
      if (fIndex >= 0 && fIndex < fArray->fCount) return &fArray->fElements[fIndex];
      // Park the walk past its end, where later insertions and removals keep it.
      fIndex = IsForward() ? fArray->fCount : -1;
      return nullptr;
    }

    // The element the walk stands on; null before the first and after the last step, when that element was
    // removed, and once the array is gone.
    T* Current() const {
      if (fState != State::kPositioned || fIndex < 0 || fIndex >= fArray->fCount) return nullptr;
      return &fArray->fElements[fIndex];
    }

   private:
    friend class GArray;
    enum class State { kPositioned, kDetached, kCurrentRemoved };

    bool IsForward() const { return fDirection == Direction::kForward; }

    void ElementInserted(int32_t index) {
      if (fIndex >= index) ++fIndex;
    }
    void ElementRemoved(int32_t index) {
      if (fIndex > index) {
        --fIndex;
      } else if (fIndex == index) {
        // Step back over the gap in forward direction (the follower now sits at index); in backward direction
        // the follower stays at index - 1. Either way the next step yields the follower.
        if (IsForward()) --fIndex;
        fState = State::kCurrentRemoved;
      }
    }
    void Detach() {
      fIndex = -1;
      fState = State::kDetached;
    }

    GArray* fArray;
    Direction fDirection;
    int32_t fIndex;
    State fState = State::kPositioned;
    Iterator* fNext;
  };

  GArray() = default;
  GArray(const GArray& other) { AppendAll(other); }
  GArray& operator=(const GArray& other) {
    if (this != &other) {
      RemoveAll();
      AppendAll(other);
    }
    return *this;
  }
  ~GArray() {
    for (Iterator* it = fIterators; it != nullptr; it = it->fNext) it->Detach();
    for (int32_t i = 0; i < fCount; ++i) fElements[i].~T();
    GetFastAllocator().Free(fElements, StorageBytes(fCapacity));
  }

  int32_t GetCount() const { return fCount; }
  bool IsEmpty() const { return fCount == 0; }
  int32_t GetCapacity() const { return fCapacity; }
  T& operator[](int32_t index) {
    assert(index >= 0 && index < fCount);
    return fElements[index];
  }
  const T& operator[](int32_t index) const {
    assert(index >= 0 && index < fCount);
    return fElements[index];
  }

  void Append(T value) { Insert(fCount, std::move(value)); }

  // Inserts value before the element at index (0 <= index <= count). The value is taken by value, so an
  // element of this array may be passed even when the storage moves.
  void Insert(int32_t index, T value) {
    assert(index >= 0 && index <= fCount);
    Reserve(fCount + 1);
    if (index == fCount) {
      new (fElements + fCount) T(std::move(value));
    } else {
      new (fElements + fCount) T(std::move(fElements[fCount - 1]));
      for (int32_t i = fCount - 1; i > index; --i) fElements[i] = std::move(fElements[i - 1]);
      fElements[index] = std::move(value);
    }
    ++fCount;
    for (Iterator* it = fIterators; it != nullptr; it = it->fNext) it->ElementInserted(index);
  }

  void Remove(int32_t index) {
    assert(index >= 0 && index < fCount);
    for (int32_t i = index; i < fCount - 1; ++i) fElements[i] = std::move(fElements[i + 1]);
    --fCount;
    fElements[fCount].~T();
    for (Iterator* it = fIterators; it != nullptr; it = it->fNext) it->ElementRemoved(index);
  }

  // Removes the elements from the last to the first, so live iterators end where single removals put them.
  // The storage is kept.
  void RemoveAll() {
    while (fCount > 0) Remove(fCount - 1);
  }

  // The index of the first element equal to value, or -1.
  int32_t Find(const T& value) const {
    for (int32_t i = 0; i < fCount; ++i) {
      if (fElements[i] == value) return i;
    }
    return -1;
  }

 private:
  static_assert(alignof(T) <= 8, "the pooled allocator aligns blocks to 8 bytes");
  static constexpr int32_t kFirstCapacity = 2;

  static size_t StorageBytes(int32_t capacity) { return static_cast<size_t>(capacity) * sizeof(T); }

  // Doubles the capacity (starting from kFirstCapacity) until needed elements fit, moving the elements.
  void Reserve(int32_t needed) {
    if (needed <= fCapacity) return;
    int32_t capacity = fCapacity == 0 ? kFirstCapacity : fCapacity;
    while (capacity < needed) {
      if (capacity > INT32_MAX / 2) throw std::bad_alloc();
      capacity *= 2;
    }
    T* elements = static_cast<T*>(GetFastAllocator().Allocate(StorageBytes(capacity)));
    for (int32_t i = 0; i < fCount; ++i) {
      new (elements + i) T(std::move(fElements[i]));
      fElements[i].~T();
    }
    GetFastAllocator().Free(fElements, StorageBytes(fCapacity));
    fElements = elements;
    fCapacity = capacity;
  }

  void AppendAll(const GArray& other) {
    Reserve(other.fCount);
    for (int32_t i = 0; i < other.fCount; ++i) Append(other.fElements[i]);
  }

  void Unlink(Iterator* iterator) {
    Iterator** link = &fIterators;
    while (*link != iterator) link = &(*link)->fNext;
    *link = iterator->fNext;
  }

  T* fElements = nullptr;
  int32_t fCapacity = 0;
  int32_t fCount = 0;
  Iterator* fIterators = nullptr;
};
