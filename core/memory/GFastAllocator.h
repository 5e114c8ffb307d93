// GFastAllocator: the process-wide pooled allocator behind every buffer, string, framework container and
// GFastAllocatable object. Requests up to 128 bytes come from 1 MiB chunks of equal objects, requests up to
// 2048 bytes are recycled through per-size free lists, larger ones go straight to the system heap. Callers
// pass the block size to Free, so blocks carry no header. Only purges give cached memory back.
//
// The allocator also owns the low-memory protocol: it keeps a 10 MiB emergency reserve and installs a
// new-handler that gives the reserve back, tells the low-memory receivers and purges before the failed
// system allocation is retried.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "core/memory/GCriticalSection.h"

class GFastAllocator {
 public:
  static constexpr size_t kSmallLimit = 128;
  static constexpr size_t kGranule = 8;  // the step between the sizes of the pools and of the medium lists
  static constexpr size_t kMediumLimit = 2048;
  static constexpr size_t kChunkBytes = 1048576;
  static constexpr size_t kReserveBytes = 0xa00000;
  static constexpr uint32_t kPurgeAll = 0xFFFFFFFFu;
  static constexpr uint32_t kFreesPerPurge = 10000000;

  void* Allocate(size_t size);
  void Free(void* p, size_t size);
  // Gives cached memory back to the system; answers the number of bytes released.
  size_t Purge(uint32_t maxBlocks);

  // The low-memory receiver of the process (signal 102): called with a pointer to the low-memory flag, which
  // it sets when it has released memory. Installed by the signal services; none by default.
  typedef void (*LowMemoryNotifier)(bool* released);
  static void SetLowMemoryNotifier(LowMemoryNotifier notifier);

  // Inspection for tests and diagnostics.
  uint32_t GetFreeCounter() const;
  void SetFreeCounter(uint32_t value);
  size_t GetCachedMediumBlocks() const;
  size_t GetSmallChunkCount() const;

 private:
  friend GFastAllocator& GetFastAllocator();
  struct Chunk;
  // The chunks of one small size class, with the allocation cursor and the cursor of the last chunk freed
  // into; sNoChunk when there is none.
  struct Pool {
    uint32_t objectSize;
    Chunk* first;
    Chunk* current;
    Chunk* freeCursor;
  };
  static constexpr size_t kPoolCount = kSmallLimit / kGranule;
  static Chunk sNoChunk;
  // The pool of a small request, found by arithmetic on the size: a request of 0 bytes is served as one of 1
  // byte.
  Pool& PoolFor(size_t size) { return fPools[(size - (size != 0)) / kGranule]; }
  const Pool& PoolFor(size_t size) const { return fPools[(size - (size != 0)) / kGranule]; }

  GFastAllocator();
  GFastAllocator(const GFastAllocator&) = delete;
  GFastAllocator& operator=(const GFastAllocator&) = delete;

  void* TakeCached(size_t size);
  void* AllocateLocked(size_t size);
  static Chunk* FindChunkWithSpace(Pool& pool);
  void FreeLocked(void* p, size_t size);
  bool IsInFreeCursor(const void* p, size_t size) const;
  static void MoveFreeCursor(Pool& pool, const void* p);
  void PutCached(void* p, size_t size);
  size_t PurgeLocked(uint32_t maxBlocks);
  static void OutOfMemory();

  mutable GCriticalSection fLock;  // where threads wait for the allocator; see AllocatorLock
  Pool fPools[kPoolCount];  // in the object, so that a pool is found without a load
  void* fMediumLists[kMediumLimit + 1];
  bool fLowMemoryReleased = false;
  uint32_t fFreeCounter = 0;
};

// The allocator of the process. Never destroyed: blocks may be freed by static destructors that run after
// any destructor of ours would. Inline, as every allocation asks for it.
inline GFastAllocator& GetFastAllocator() {
  static GFastAllocator* const instance = new GFastAllocator;
  return *instance;
}

// GFastAllocatable: base class whose objects come from the pooled allocator.
class GFastAllocatable {
 public:
  static void* operator new(size_t size) { return GetFastAllocator().Allocate(size); }
  static void operator delete(void* p, size_t size) { GetFastAllocator().Free(p, size); }
};
