#include "core/memory/GFastAllocator.h"

// The sanitizer's header makes its macros no-ops without the sanitizer; compilers without it (mingw) get
// the no-ops here.
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>

#include "core/errors/GException.h"
#include "platform/WinBase.h"

namespace {

void* NextOf(void* object) { return *static_cast<void**>(object); }
void SetNext(void* object, void* next) { *static_cast<void**>(object) = next; }

// Under AddressSanitizer a new chunk's block is poisoned whole; an object carved from it gets the readable
// first word that every free object has (see MarkFree below). Without the sanitizer a no-op.
void MarkCarved(void* object) { ASAN_UNPOISON_MEMORY_REGION(object, sizeof(void*)); }

}  // namespace

// One 1 MiB block of equal objects of a small size class, linked through the first word of each free object.
// The block is aligned to its size, so it holds exactly the addresses that give its start when their low
// bits are cleared. The objects never handed out yet follow the list as one run from uncarved on, in address
// order, so that a new chunk touches no page of its block before it gives out an object there (writing a
// list through the whole megabyte made every start of the framework fault in every page of every chunk); the
// objects come out in the order a list linked through all of them at creation would give.
struct GFastAllocator::Chunk {
  uint8_t* block;
  void* freeHead;
  uint32_t objectSize;
  int32_t freeCount;
  int32_t capacity;
  Chunk* next;
  uint8_t* uncarved;  // the first object never handed out
  uint8_t* end;       // behind the last object

  bool Contains(const void* p) const {
    return (reinterpret_cast<uintptr_t>(p) & ~uintptr_t{kChunkBytes - 1}) == reinterpret_cast<uintptr_t>(block);
  }

  bool HasFreeObject() const { return freeHead != nullptr || uncarved != end; }

  // The first free object, taken off the free list, else the next one never handed out; null when there is
  // none.
  void* Pop() {
    void* object = freeHead;
    if (object != nullptr) {
      freeHead = NextOf(object);
    } else if (uncarved != end) {
      object = uncarved;
      uncarved += objectSize;
      MarkCarved(object);
    } else {
      return nullptr;
    }
    --freeCount;
    return object;
  }

  void Push(void* object) {
    SetNext(object, freeHead);
    freeHead = object;
    ++freeCount;
  }
};

// What a pool's cursors stand on while they stand on no chunk, so that the fast ways need not test them: a
// chunk without free objects and without a block, which holds no block either, as every block lies in a
// chunk whose block is not null. Constant, so that it is there before the first allocation.
GFastAllocator::Chunk GFastAllocator::sNoChunk{nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr};

namespace {

constexpr size_t kGranule = GFastAllocator::kGranule;
constexpr std::align_val_t kChunkAlignment{GFastAllocator::kChunkBytes};

size_t RoundUp(size_t size) { return (size + kGranule - 1) & ~(kGranule - 1); }

// Under AddressSanitizer a pooled block is poisoned while it is free, and so is the rounding slack behind a
// block in use, so that a use after free or an overrun is reported as it is for blocks of the system heap.
// The first word of a free block, which links it into its free list, stays readable for the allocator.
// Without the sanitizer both are no-ops.
void MarkFree(void* block, size_t rounded) {
  if (rounded > sizeof(void*)) {
    ASAN_POISON_MEMORY_REGION(static_cast<uint8_t*>(block) + sizeof(void*), rounded - sizeof(void*));
  }
}
void* MarkInUse(void* block, size_t size) {
  ASAN_UNPOISON_MEMORY_REGION(block, size);
  return block;
}

// State of the low-memory protocol. The reserve is plain malloc storage so that taking it never re-enters
// the new-handler.
void* gReserve = nullptr;
std::new_handler gPreviousHandler = nullptr;
GFastAllocator::LowMemoryNotifier gLowMemoryNotifier = nullptr;
int gHandlerGuard = 1;

// The allocator's lock: recursive (the out-of-memory handler re-enters it from inside an allocation) and
// owned by one thread. A system mutex, or even one atomic read-modify-write, would cost more than the small
// allocation it guards, so the lock has two ways in:
// - The owner word, taken with one atomic compare-and-swap and given back with a plain store. A thread that
//   finds it taken waits inside the allocator's critical section: only one waiter polls the word, the others
//   sleep.
// - A bias: a thread that took the owner word many times in a row, with no other thread in between, is made
//   the bias holder and from then on enters with plain stores and loads only. It announces each entry in
//   gBiasInUse and then checks that it still holds the bias; a thread that takes the owner word while
//   another holds the bias withdraws it, makes every thread pass a full barrier (FlushProcessWriteBuffers)
//   and waits until gBiasInUse is clear. The barrier pairs with the holder's compiler-only fence between its
//   announcement and its check, so that of any such pair at least one sees the other's store: either the
//   holder sees the bias withdrawn, or the thread withdrawing it sees the holder inside and waits.
// The bias is only given and withdrawn by the owner of the owner word. Both ways count the nesting; the bias
// holder also has a way in without it (AllocatorLock::EnterAlone) for the steps that cannot nest, which keeps
// the allocations and frees of the thread that does nearly all the work down to the bias handshake.
std::atomic<DWORD> gLockOwner{0};    // tag of the owner (LockHold), 0 when free
std::atomic<DWORD> gBiasHolder{0};   // tag of the bias holder, 0 when none
std::atomic<uint32_t> gBiasInUse{0};  // 1 while the bias holder is inside; written only by the holder

// Consecutive entries through the owner word by one thread that earn it the bias. Few enough that a thread
// working alone soon runs without atomic operations; enough that threads taking turns rarely pay for the
// barrier of a withdrawal.
constexpr uint32_t kEntriesForBias = 1024;
DWORD gLastOwner = 0;       // the last thread that took the owner word; touched only by the owner
uint32_t gOwnerStreak = 0;  // its entries in a row

// This thread's hold on the lock: its nesting depth, whether it entered through the bias, and its tag: a
// number that no other thread of the process ever gets, not even after this one has ended (unlike a thread
// id), so that a new thread never finds itself the holder of a bias that an ended thread held.
//
// The allocator's thread-local variables take the initial-exec model: in position-independent code the
// default model reaches them through a call, whose register saves would cost more than the allocation.
struct LockHold {
  uint32_t depth = 0;
  bool throughBias = false;
  DWORD tag = 0;
};
[[gnu::tls_model("initial-exec")]] thread_local LockHold tHold;

// What gBiasHolder holds when this thread may enter alone: its tag while it is outside the allocator, and a
// value that no holder ever has before it has a tag and while it is inside, so that one comparison tells
// all three. A variable of its own, which the fast ways read in one instruction.
constexpr DWORD kNeverHolder = 0xFFFFFFFFu;
[[gnu::tls_model("initial-exec")]] thread_local DWORD tAloneKey = kNeverHolder;

DWORD NewThreadTag() {
  static std::atomic<DWORD> lastTag{0};
  return lastTag.fetch_add(1, std::memory_order_relaxed) + 1;
}

class AllocatorLock {
 public:
  explicit AllocatorLock(GCriticalSection& waiters) {
    LockHold& hold = tHold;
    if (hold.depth++ > 0) return;
    tAloneKey = kNeverHolder;
    if (hold.tag == 0) hold.tag = NewThreadTag();
    hold.throughBias = EnterThroughBias(hold.tag);
    if (!hold.throughBias) EnterThroughOwnerWord(waiters, hold.tag);
  }
  ~AllocatorLock() {
    LockHold& hold = tHold;
    if (--hold.depth > 0) return;
    if (hold.throughBias) {
      LeaveThroughBias();
    } else {
      LeaveOwnerWord();
    }
    tAloneKey = hold.tag;
  }
  AllocatorLock(const AllocatorLock&) = delete;
  AllocatorLock& operator=(const AllocatorLock&) = delete;

  // The bias holder's way in without the nesting count, for the steps that cannot come back into the
  // allocator (those that ask the system heap for nothing: its new-handler re-enters). It lets in only the
  // bias holder, and only when it is not inside already; false for any other thread, which takes the lock.
  static bool EnterAlone() { return EnterThroughBias(tAloneKey); }
  static void LeaveAlone() { LeaveThroughBias(); }

 private:
  static bool EnterThroughBias(DWORD self) {
    if (gBiasHolder.load(std::memory_order_relaxed) != self) return false;
    gBiasInUse.store(1, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the withdrawing thread's barrier does the rest
    if (gBiasHolder.load(std::memory_order_relaxed) == self) return true;
    LeaveThroughBias();
    return false;
  }

  static void LeaveThroughBias() { gBiasInUse.store(0, std::memory_order_release); }

  static void EnterThroughOwnerWord(GCriticalSection& waiters, DWORD self) {
    if (!TryTake(self)) Wait(waiters, self);
    const DWORD biasHolder = gBiasHolder.load(std::memory_order_relaxed);
    if (biasHolder != 0 && biasHolder != self) WithdrawBias();
    gOwnerStreak = gLastOwner == self ? gOwnerStreak + 1 : 1;
    gLastOwner = self;
  }

  static void LeaveOwnerWord() {
    if (gOwnerStreak >= kEntriesForBias) gBiasHolder.store(gLastOwner, std::memory_order_relaxed);
    gLockOwner.store(0, std::memory_order_release);
  }

  static void WithdrawBias() {
    gBiasHolder.store(0, std::memory_order_relaxed);
    FlushProcessWriteBuffers();
    while (gBiasInUse.load(std::memory_order_acquire) != 0) Sleep(0);  // the holder is inside: let it leave
  }

  static bool TryTake(DWORD self) {
    DWORD expected = 0;
    return gLockOwner.compare_exchange_strong(expected, self, std::memory_order_acquire,
                                              std::memory_order_relaxed);
  }

  static void Wait(GCriticalSection& waiters, DWORD self) {
    GCriticalSectionLock wait(waiters);
    while (!TryTake(self)) Sleep(0);  // gives the processor to the owner
  }
};

}  // namespace

GFastAllocator::GFastAllocator() {
  for (size_t i = 0; i < kPoolCount; ++i) {
    fPools[i] = Pool{static_cast<uint32_t>((i + 1) * kGranule), nullptr, &sNoChunk, &sNoChunk};
  }
  std::fill(std::begin(fMediumLists), std::end(fMediumLists), nullptr);
  gReserve = std::malloc(kReserveBytes);
  gPreviousHandler = std::set_new_handler(&GFastAllocator::OutOfMemory);
}

// A pooled block for a request of at most kMediumLimit bytes that the allocator holds already, or null when a
// new chunk or the system heap would have to give it. Small pools are found by the request size itself.
inline void* GFastAllocator::TakeCached(size_t size) {
  if (size <= kSmallLimit) return PoolFor(size).current->Pop();
  void*& head = fMediumLists[RoundUp(size)];
  void* block = head;
  if (block != nullptr) head = NextOf(block);
  return block;
}

// The thread that does nearly all the work holds the bias and takes cached blocks without the nesting count.
// The tiers are told apart by the size itself: the rounded size of the largest requests wraps around.
void* GFastAllocator::Allocate(size_t size) {
  if (size <= kMediumLimit && AllocatorLock::EnterAlone()) {
    void* block = TakeCached(size);
    AllocatorLock::LeaveAlone();
    if (block != nullptr) return MarkInUse(block, size);
  }
  return AllocateLocked(size);
}

// The slow ways are kept out of the fast ones, so that those need few registers.
[[gnu::noinline]] void* GFastAllocator::AllocateLocked(size_t size) {
  AllocatorLock lock(fLock);
  if (size > kMediumLimit) return ::operator new(size);
  if (void* block = TakeCached(size)) return MarkInUse(block, size);
  if (size > kSmallLimit) return ::operator new(RoundUp(size));
  Pool& pool = PoolFor(size);
  pool.current = FindChunkWithSpace(pool);
  return MarkInUse(pool.current->Pop(), size);
}

// A chunk of the pool with a free object; a new chunk when none has one.
GFastAllocator::Chunk* GFastAllocator::FindChunkWithSpace(Pool& pool) {
  for (Chunk* chunk = pool.first; chunk != nullptr; chunk = chunk->next) {
    if (chunk->HasFreeObject()) return chunk;
  }
  auto* block = static_cast<uint8_t*>(::operator new(kChunkBytes, kChunkAlignment));
  const int32_t capacity = static_cast<int32_t>(kChunkBytes / pool.objectSize);
  uint8_t* end = block + static_cast<size_t>(capacity) * pool.objectSize;
  ASAN_POISON_MEMORY_REGION(block, static_cast<size_t>(end - block));
  pool.first = new Chunk{block, nullptr, pool.objectSize, capacity, capacity, pool.first, block, end};
  return pool.first;
}

void GFastAllocator::Free(void* p, size_t size) {
  if (p == nullptr) return;
  if (size <= kMediumLimit && AllocatorLock::EnterAlone()) {
    // Without the walk over a pool's chunks and without the purge, so that this path stays short.
    const uint32_t frees = fFreeCounter;
    const bool cached = frees < kFreesPerPurge && (size > kSmallLimit || IsInFreeCursor(p, size));
    if (cached) {
      PutCached(p, size);
      fFreeCounter = frees + 1;
    }
    AllocatorLock::LeaveAlone();
    if (cached) return;
  }
  FreeLocked(p, size);
}

[[gnu::noinline]] void GFastAllocator::FreeLocked(void* p, size_t size) {
  AllocatorLock lock(fLock);
  if (size > kMediumLimit) {
    ::operator delete(p);
  } else {
    if (size <= kSmallLimit && !IsInFreeCursor(p, size)) MoveFreeCursor(PoolFor(size), p);
    PutCached(p, size);
  }
  if (++fFreeCounter > kFreesPerPurge) {
    fFreeCounter = 0;
    PurgeLocked(kPurgeAll);
  }
}

inline bool GFastAllocator::IsInFreeCursor(const void* p, size_t size) const {
  return PoolFor(size).freeCursor->Contains(p);
}

// Makes the first chunk of the pool that holds p its free cursor.
void GFastAllocator::MoveFreeCursor(Pool& pool, const void* p) {
  Chunk* chunk = pool.first;
  while (chunk != nullptr && !chunk->Contains(p)) chunk = chunk->next;
  if (chunk == nullptr) std::abort();  // not a block of this pool: the caller passed a wrong size
  pool.freeCursor = chunk;
}

// Puts a block of a pooled size back: a small one into the free cursor of its pool, which holds it.
inline void GFastAllocator::PutCached(void* p, size_t size) {
  if (size <= kSmallLimit) {
    Pool& pool = PoolFor(size);
    pool.freeCursor->Push(p);
    MarkFree(p, pool.objectSize);
  } else {
    const size_t rounded = RoundUp(size);
    SetNext(p, fMediumLists[rounded]);
    fMediumLists[rounded] = p;
    MarkFree(p, rounded);
  }
}

size_t GFastAllocator::Purge(uint32_t maxBlocks) {
  AllocatorLock lock(fLock);
  return PurgeLocked(maxBlocks);
}

size_t GFastAllocator::PurgeLocked(uint32_t maxBlocks) {
  size_t released = 0;
  for (size_t size = kMediumLimit; size > kSmallLimit; size -= kGranule) {
    while (void* block = fMediumLists[size]) {
      fMediumLists[size] = NextOf(block);
      ::operator delete(block);
      released += size;
      if (maxBlocks != kPurgeAll) {
        if (maxBlocks <= 1) return released;
        --maxBlocks;
      }
    }
  }
  for (size_t i = 0; i < kPoolCount; ++i) {
    Pool& pool = fPools[i];
    bool lostChunk = false;
    for (Chunk** link = &pool.first; *link != nullptr;) {
      Chunk* chunk = *link;
      if (chunk->freeCount != chunk->capacity) {
        link = &chunk->next;
        continue;
      }
      *link = chunk->next;
      ::operator delete(chunk->block, kChunkAlignment);
      delete chunk;
      released += kChunkBytes;
      lostChunk = true;
    }
    if (lostChunk) pool.current = pool.freeCursor = &sNoChunk;
  }
  return released;
}

void GFastAllocator::SetLowMemoryNotifier(LowMemoryNotifier notifier) { gLowMemoryNotifier = notifier; }

// The new-handler: runs when the system heap cannot satisfy a request. Returning makes operator new retry
// the allocation; throwing ends it.
void GFastAllocator::OutOfMemory() {
  struct GuardRestorer {
    ~GuardRestorer() { ++gHandlerGuard; }
  } restorer;
  if (--gHandlerGuard < 0) throw GMemoryException();

  std::free(gReserve);
  gReserve = nullptr;
  GFastAllocator& allocator = GetFastAllocator();
  {
    AllocatorLock lock(allocator.fLock);
    allocator.fLowMemoryReleased = false;
  }
  if (gLowMemoryNotifier != nullptr) gLowMemoryNotifier(&allocator.fLowMemoryReleased);
  allocator.Purge(kPurgeAll);

  bool previousReturned = false;
  if (gPreviousHandler != nullptr) {
    try {
      gPreviousHandler();
      previousReturned = true;
    } catch (const std::bad_alloc&) {
    }
  }
  if (!allocator.fLowMemoryReleased && !previousReturned) throw GMemoryException();
  gReserve = std::malloc(kReserveBytes);
}

uint32_t GFastAllocator::GetFreeCounter() const {
  AllocatorLock lock(fLock);
  return fFreeCounter;
}

void GFastAllocator::SetFreeCounter(uint32_t value) {
  AllocatorLock lock(fLock);
  fFreeCounter = value;
}

size_t GFastAllocator::GetCachedMediumBlocks() const {
  AllocatorLock lock(fLock);
  size_t count = 0;
  for (size_t size = kSmallLimit + kGranule; size <= kMediumLimit; size += kGranule) {
    for (void* block = fMediumLists[size]; block != nullptr; block = NextOf(block)) ++count;
  }
  return count;
}

size_t GFastAllocator::GetSmallChunkCount() const {
  AllocatorLock lock(fLock);
  size_t count = 0;
  for (size_t i = 0; i < kPoolCount; ++i) {
    for (Chunk* chunk = fPools[i].first; chunk != nullptr; chunk = chunk->next) ++count;
  }
  return count;
}
