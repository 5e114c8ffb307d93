// GThreadSafeRefCount: base of shared, reference-counted framework objects (encodings, services). The count
// starts at 0; the thread whose Release takes it from 1 to 0 destroys the object. Holders keep their
// references in a GRefPtr (GRefPtr.h).
#pragma once

#include <atomic>
#include <cstdint>

class GThreadSafeRefCount {
 public:
  GThreadSafeRefCount() = default;
  GThreadSafeRefCount(const GThreadSafeRefCount&) = delete;
  GThreadSafeRefCount& operator=(const GThreadSafeRefCount&) = delete;
  virtual ~GThreadSafeRefCount() = default;

  void AddRef() { fCount.fetch_add(1, std::memory_order_relaxed); }
  // Returns the count as it was before the decrement.
  uint32_t Release() {
    const uint32_t before = fCount.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 1) delete this;
    return before;
  }
  uint32_t GetRefCount() const { return fCount.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint32_t> fCount{0};
};
