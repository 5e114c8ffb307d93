#include "core/memory/GFastAllocator.h"

#include <gtest/gtest.h>
#include <malloc.h>
#ifndef _WIN32
#include <sys/mman.h>
#endif
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WineDifferences.h"

namespace {

class GFastAllocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    allocator.Purge(GFastAllocator::kPurgeAll);
    GFastAllocator::SetLowMemoryNotifier(nullptr);
  }
  void TearDown() override { GFastAllocator::SetLowMemoryNotifier(nullptr); }

  GFastAllocator& allocator = GetFastAllocator();
};

TEST_F(GFastAllocatorTest, RecyclesBlocksOfTheSameSizeClass) {
  struct Case {
    size_t size;
    size_t sameClass;
  } cases[] = {{1, 8}, {9, 16}, {128, 121}, {129, 136}, {2048, 2041}};
  for (const Case& c : cases) {
    void* first = allocator.Allocate(c.size);
    std::memset(first, 0xAB, c.size);
    allocator.Free(first, c.size);
    void* again = allocator.Allocate(c.sameClass);
    EXPECT_EQ(again, first) << c.size;
    allocator.Free(again, c.sameClass);
  }
  void* large = allocator.Allocate(5000);
  std::memset(large, 0, 5000);
  allocator.Free(large, 5000);
  allocator.Free(nullptr, 16);  // no effect
}

TEST_F(GFastAllocatorTest, SmallPoolsGrowByWholeChunks) {
  constexpr size_t kSize = 128;
  constexpr size_t kPerChunk = GFastAllocator::kChunkBytes / kSize;
  const size_t chunksBefore = allocator.GetSmallChunkCount();
  std::vector<void*> blocks;
  for (size_t i = 0; i < kPerChunk + 1; ++i) blocks.push_back(allocator.Allocate(kSize));
  EXPECT_GE(allocator.GetSmallChunkCount(), chunksBefore + 1);
  for (void* block : blocks) allocator.Free(block, kSize);
  EXPECT_GE(allocator.Purge(GFastAllocator::kPurgeAll), GFastAllocator::kChunkBytes);
  EXPECT_LT(allocator.GetSmallChunkCount(), chunksBefore + 1);
}

// Blocks of a pool that fills several chunks go back to the chunk they came from, wherever the free cursor
// stands: freed so that every free lands in another chunk than the one before, they leave each new chunk
// wholly free, and the purge gives all of them back.
TEST_F(GFastAllocatorTest, FreedBlocksGoBackToTheirOwnChunks) {
  constexpr size_t kSize = 120;
  constexpr size_t kPerChunk = GFastAllocator::kChunkBytes / 128;
  constexpr size_t kChunks = 3;
  const size_t chunksBefore = allocator.GetSmallChunkCount();
  std::vector<void*> blocks;
  for (size_t i = 0; i < kChunks * kPerChunk; ++i) blocks.push_back(allocator.Allocate(kSize));
  ASSERT_GE(allocator.GetSmallChunkCount(), chunksBefore + kChunks);
  for (size_t i = 0; i < kPerChunk; ++i) {
    for (size_t chunk = 0; chunk < kChunks; ++chunk) allocator.Free(blocks[chunk * kPerChunk + i], kSize);
  }
  EXPECT_GE(allocator.Purge(GFastAllocator::kPurgeAll), kChunks * GFastAllocator::kChunkBytes);
  EXPECT_EQ(allocator.GetSmallChunkCount(), chunksBefore);
}

TEST_F(GFastAllocatorTest, LimitedPurgeReturnsLargestMediumBlocksFirst) {
  std::vector<std::pair<void*, size_t>> blocks;
  for (int i = 0; i < 750; ++i) blocks.emplace_back(allocator.Allocate(2048), 2048);
  for (int i = 0; i < 750; ++i) blocks.emplace_back(allocator.Allocate(136), 136);
  void* small = allocator.Allocate(64);
  allocator.Free(small, 64);
  for (auto& block : blocks) allocator.Free(block.first, block.second);
  ASSERT_EQ(allocator.GetCachedMediumBlocks(), 1500u);
  const size_t chunks = allocator.GetSmallChunkCount();

  EXPECT_EQ(allocator.Purge(1000), 750u * 2048 + 250u * 136);
  EXPECT_EQ(allocator.GetCachedMediumBlocks(), 500u);
  EXPECT_EQ(allocator.GetSmallChunkCount(), chunks);  // small pools untouched
  EXPECT_EQ(allocator.Purge(GFastAllocator::kPurgeAll) >= 500u * 136, true);
  EXPECT_EQ(allocator.GetCachedMediumBlocks(), 0u);
}

TEST_F(GFastAllocatorTest, EveryTenMillionFreesPurgeOnce) {
  allocator.SetFreeCounter(0);
  void* medium = allocator.Allocate(512);
  allocator.Free(medium, 512);  // free number 1, cached until the purge
  for (uint32_t i = 1; i < GFastAllocator::kFreesPerPurge; ++i) allocator.Free(allocator.Allocate(16), 16);
  EXPECT_EQ(allocator.GetFreeCounter(), GFastAllocator::kFreesPerPurge);
  EXPECT_EQ(allocator.GetCachedMediumBlocks(), 1u);

  allocator.Free(allocator.Allocate(16), 16);  // free number 10,000,001
  EXPECT_EQ(allocator.GetFreeCounter(), 0u);
  EXPECT_EQ(allocator.GetCachedMediumBlocks(), 0u);
}

TEST_F(GFastAllocatorTest, ConcurrentChurnKeepsBlocksApart) {
  auto churn = [this](uint8_t tag) {
    std::vector<std::pair<uint8_t*, size_t>> live;
    for (int round = 0; round < 20000; ++round) {
      const size_t size = 8 + (round * 37 + tag) % 1500;
      auto* block = static_cast<uint8_t*>(allocator.Allocate(size));
      std::memset(block, tag, size);
      live.emplace_back(block, size);
      if (live.size() > 64) {
        auto [old, oldSize] = live.front();
        for (size_t i = 0; i < oldSize; ++i) ASSERT_EQ(old[i], tag);
        allocator.Free(old, oldSize);
        live.erase(live.begin());
      }
    }
    for (auto& [block, size] : live) allocator.Free(block, size);
  };
  std::vector<std::thread> threads;
  for (uint8_t tag = 1; tag <= 4; ++tag) threads.emplace_back(churn, tag);
  for (auto& thread : threads) thread.join();
}

// Threads that take turns in bursts long enough for each to be let in without atomic operations, each
// handing the turn on before the end of its burst, so that this way in is given, and withdrawn while its
// holder is busy, again and again: no free is lost (the free counter is kept under the lock) and no block is
// handed out twice.
TEST_F(GFastAllocatorTest, ThreadsTakingTurnsKeepTheLock) {
  // The lock's bias is withdrawn behind FlushProcessWriteBuffers, the barrier every thread of the process
  // passes on Windows; Wine's is a stub that does nothing, so there a holder and a withdrawing thread can
  // both be inside (1 to 2 frees of a run in about 1 run of 100 go missing).
  ZZ_SKIP_UNDER_WINE("FlushProcessWriteBuffers is a stub in Wine, and the allocator lock's bias relies on it");
  constexpr int kThreads = 3;
  constexpr int kTurns = 60;
  constexpr int kStepsAlone = 3000;  // mostly alone: the previous thread is only finishing its burst
  constexpr int kStepsTogether = 500;
  allocator.SetFreeCounter(0);
  std::atomic<int> turn{0};
  auto work = [&](int self) {
    uint8_t* previous = nullptr;
    size_t previousSize = 0;
    auto step = [&](int i) {
      const size_t size = 8 + static_cast<size_t>(i * 13 + self) % 120;
      auto* block = static_cast<uint8_t*>(allocator.Allocate(size));
      std::memset(block, self + 1, size);
      if (previous != nullptr) {
        for (size_t k = 0; k < previousSize; ++k) ASSERT_EQ(previous[k], self + 1);
        allocator.Free(previous, previousSize);
      }
      previous = block;
      previousSize = size;
    };
    for (int myTurn = self; myTurn < kTurns; myTurn += kThreads) {
      while (turn.load() != myTurn) std::this_thread::yield();
      for (int i = 0; i < kStepsAlone; ++i) step(i);
      turn.store(myTurn + 1);
      for (int i = 0; i < kStepsTogether; ++i) step(i);
    }
    allocator.Free(previous, previousSize);
  };
  std::vector<std::thread> threads;
  for (int self = 0; self < kThreads; ++self) threads.emplace_back(work, self);
  for (auto& thread : threads) thread.join();
  // Each thread's first step frees nothing, its last free follows the loop.
  EXPECT_EQ(allocator.GetFreeCounter(), static_cast<uint32_t>(kTurns * (kStepsAlone + kStepsTogether)));
}

struct PooledObject : GFastAllocatable {
  char payload[40];
};

TEST_F(GFastAllocatorTest, FastAllocatableObjectsComeFromThePool) {
  void* block = allocator.Allocate(sizeof(PooledObject));
  allocator.Free(block, sizeof(PooledObject));
  auto* object = new PooledObject;
  EXPECT_EQ(static_cast<void*>(object), block);
  delete object;
}

// The low-memory protocol, driven through the installed new-handler as operator new would drive it.
int gNotifications = 0;
bool gReleaseOnNotify = false;
void CountingNotifier(bool* released) {
  ++gNotifications;
  if (gReleaseOnNotify) *released = true;
}
void ReenteringNotifier(bool*) { std::get_new_handler()(); }

TEST_F(GFastAllocatorTest, LowMemoryHandlerRetriesOnlyWhenMemoryWasReleased) {
  const std::new_handler handler = std::get_new_handler();
  ASSERT_NE(handler, nullptr);

  GFastAllocator::SetLowMemoryNotifier(&CountingNotifier);
  gNotifications = 0;
  gReleaseOnNotify = true;
  EXPECT_NO_THROW(handler());  // returns: operator new retries
  EXPECT_EQ(gNotifications, 1);

  gReleaseOnNotify = false;
  try {
    handler();
    FAIL() << "no exception";
  } catch (const GMemoryException& e) {
    EXPECT_EQ(e.GetErrorCode(), kErrorOutOfMemory);
    EXPECT_STREQ(e.what(), "bad allocation");
  }
  EXPECT_EQ(gNotifications, 2);

  GFastAllocator::SetLowMemoryNotifier(&ReenteringNotifier);
  EXPECT_THROW(handler(), GMemoryException);  // entered again from inside itself

  // The guard is back: a handler run that releases memory returns again.
  GFastAllocator::SetLowMemoryNotifier(&CountingNotifier);
  gReleaseOnNotify = true;
  EXPECT_NO_THROW(handler());
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(GFastAllocatorTest, ImpossibleRequestEndsInMemoryException) {
  GFastAllocator::SetLowMemoryNotifier(&CountingNotifier);
  gNotifications = 0;
  gReleaseOnNotify = false;
  EXPECT_THROW(allocator.Allocate(size_t{1} << 62), std::bad_alloc);
  EXPECT_EQ(gNotifications, 1);
  // A size whose rounding wraps around is still a request for the system heap.
  EXPECT_THROW(allocator.Allocate(SIZE_MAX), std::bad_alloc);
  EXPECT_EQ(gNotifications, 2);
}

// A low-memory receiver runs inside the allocation that ran out of memory; that it allocates and frees there
// itself must not let another thread in before the allocation has ended.
std::unique_ptr<std::thread> gOtherThread;
std::atomic<bool> gOtherAllocated{false};
bool gOtherAllocatedWhileInside = false;
void NestingNotifier(bool*) {
  GFastAllocator& allocator = GetFastAllocator();
  allocator.Free(allocator.Allocate(16), 16);
  allocator.Free(allocator.Allocate(500), 500);
  gOtherThread = std::make_unique<std::thread>([&allocator] {
    allocator.Free(allocator.Allocate(16), 16);
    gOtherAllocated = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  gOtherAllocatedWhileInside = gOtherAllocated;
}

TEST_F(GFastAllocatorTest, NestedAllocationsKeepOtherThreadsOut) {
  const Watchdog watchdog("the allocation that runs out of memory", std::chrono::seconds(30));
  // Working alone for a while makes this thread the one that enters without atomic operations.
  for (int i = 0; i < 5000; ++i) allocator.Free(allocator.Allocate(24), 24);
  GFastAllocator::SetLowMemoryNotifier(&NestingNotifier);
  gOtherAllocated = false;
  EXPECT_THROW(allocator.Allocate(size_t{1} << 62), std::bad_alloc);
  ASSERT_NE(gOtherThread, nullptr);
  gOtherThread->join();
  gOtherThread.reset();
  EXPECT_FALSE(gOtherAllocatedWhileInside);
  EXPECT_TRUE(gOtherAllocated);
}

// A new chunk touches its block only where it has handed out objects, which it still hands out in address
// order: a framework start that takes a few objects of many size classes must not bring every page of every
// chunk into memory. (Chunks come from the system heap: mapped afresh, as the fixed mmap threshold makes
// them, their untouched pages are not resident.) The pages are read with mincore and the heap is set with
// glibc's mallopt, so the test runs on Linux only.
#ifndef _WIN32
TEST_F(GFastAllocatorTest, ANewChunkTouchesOnlyThePagesOfTheObjectsItHandsOut) {
  constexpr size_t kSize = 104;
  constexpr size_t kPerChunk = GFastAllocator::kChunkBytes / kSize;
  ASSERT_EQ(mallopt(M_MMAP_THRESHOLD, 128 * 1024), 1);
  std::vector<void*> taken;
  uint8_t* first = nullptr;
  while (first == nullptr && taken.size() <= kPerChunk + 1) {
    taken.push_back(allocator.Allocate(kSize));
    if (reinterpret_cast<uintptr_t>(taken.back()) % GFastAllocator::kChunkBytes == 0) {
      first = static_cast<uint8_t*>(taken.back());
    }
  }
  ASSERT_NE(first, nullptr) << "no new chunk was opened";
  for (int i = 1; i <= 3; ++i) {
    taken.push_back(allocator.Allocate(kSize));
    EXPECT_EQ(taken.back(), first + i * kSize);
  }
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident(GFastAllocator::kChunkBytes / page);
  ASSERT_EQ(mincore(first, GFastAllocator::kChunkBytes, resident.data()), 0);
  size_t residentPages = 0;
  for (const unsigned char flags : resident) residentPages += flags & 1;
  EXPECT_LE(residentPages, 2u) << "of " << resident.size();
  for (void* block : taken) allocator.Free(block, kSize);
}
#endif
#endif

#ifdef __SANITIZE_ADDRESS__
// Under AddressSanitizer pooled blocks are checked as heap blocks are: touching a freed block, or the rounding
// slack behind a block in use, is reported.
TEST_F(GFastAllocatorTest, TheSanitizerSeesMisusedPooledBlocks) {
  const struct {
    const char* what;
    size_t size;
    bool freed;
    size_t touched;
  } cases[] = {
      {"a freed small block", 40, true, 39},
      {"a freed medium block", 1000, true, 999},
      {"the slack of a small block", 13, false, 14},
      {"the slack of a reused medium block", 1001, false, 1002},
  };
  GFastAllocator& allocator = GetFastAllocator();
  for (const auto& c : cases) {
    // A medium block is pooled only once it has been freed.
    if (!c.freed) allocator.Free(allocator.Allocate(c.size), c.size);
    EXPECT_DEATH(
        {
          auto* block = static_cast<volatile uint8_t*>(allocator.Allocate(c.size));
          if (c.freed) allocator.Free(const_cast<uint8_t*>(block), c.size);
          block[c.touched] = 1;
        },
        "AddressSanitizer")
        << c.what;
  }
}
#endif

}  // namespace
