// Block churn of the pooled allocator against glibc malloc and mimalloc (its own API, not an override): a
// live set of 10,000 blocks in which every step frees one block and allocates a block of a new size in its
// place. The step sequence is generated once with a fixed seed and replayed by every allocator.
#include <dlfcn.h>
#include <mimalloc.h>

#include <cstdlib>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/memory/GFastAllocator.h"

namespace {

constexpr uint32_t kLiveBlocks = 10000;
constexpr uint32_t kStepCount = 1u << 20;

struct ChurnStep {
  uint32_t slot;
  uint32_t size;
};

struct ChurnSequence {
  std::vector<uint32_t> initialSizes;  // the size of each slot's first block
  std::vector<ChurnStep> steps;
};

ChurnSequence MakeSequence(uint32_t smallest, uint32_t largest, uint64_t seed) {
  zzbench::SequenceGenerator generator(seed);
  ChurnSequence sequence;
  for (uint32_t i = 0; i < kLiveBlocks; ++i) {
    sequence.initialSizes.push_back(generator.Between(smallest, largest));
  }
  for (uint32_t i = 0; i < kStepCount; ++i) {
    const uint32_t slot = generator.Between(0, kLiveBlocks - 1);
    sequence.steps.push_back(ChurnStep{slot, generator.Between(smallest, largest)});
  }
  return sequence;
}

struct OurAllocator {
  static void* Allocate(size_t size) { return GetFastAllocator().Allocate(size); }
  static void Free(void* p, size_t size) { GetFastAllocator().Free(p, size); }
};

struct GlibcAllocator {
  static void* Allocate(size_t size) { return std::malloc(size); }
  static void Free(void* p, size_t) { std::free(p); }
};

// The shared mimalloc library also exports malloc and free, so linking it would replace glibc's malloc in
// the whole program. It is loaded privately instead, and its own entry points are called.
class Mimalloc {
 public:
  static bool Load() {
    if (sAllocate != nullptr && sFree != nullptr) return true;
    void* library = dlopen(ZZ_MIMALLOC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    sAllocate = reinterpret_cast<decltype(&mi_malloc)>(dlsym(library, "mi_malloc"));
    sFree = reinterpret_cast<decltype(&mi_free)>(dlsym(library, "mi_free"));
    return sAllocate != nullptr && sFree != nullptr;
  }
  static void* Allocate(size_t size) { return sAllocate(size); }
  static void Free(void* p, size_t) { sFree(p); }

 private:
  static inline decltype(&mi_malloc) sAllocate = nullptr;
  static inline decltype(&mi_free) sFree = nullptr;
};

// Every block is written to once, as its user would.
template <typename Allocator>
void* AllocateAndTouch(uint32_t size) {
  auto* block = static_cast<uint8_t*>(Allocator::Allocate(size));
  block[0] = static_cast<uint8_t>(size);
  return block;
}

// Counts allocations and frees: two operations per step.
template <typename Allocator>
void RunChurn(benchmark::State& state, const ChurnSequence& sequence) {
  std::vector<uint32_t> sizes = sequence.initialSizes;
  std::vector<void*> blocks;
  for (uint32_t size : sizes) blocks.push_back(AllocateAndTouch<Allocator>(size));
  for (auto _ : state) {
    for (const ChurnStep& step : sequence.steps) {
      Allocator::Free(blocks[step.slot], sizes[step.slot]);
      blocks[step.slot] = AllocateAndTouch<Allocator>(step.size);
      sizes[step.slot] = step.size;
    }
    benchmark::ClobberMemory();
  }
  for (uint32_t i = 0; i < kLiveBlocks; ++i) Allocator::Free(blocks[i], sizes[i]);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2 * kStepCount);
}

void RegisterChurn(const char* caseName, uint32_t smallest, uint32_t largest, double glibcGoal,
                   double mimallocGoal) {
  const auto sequence = zzbench::Lazy<ChurnSequence>(
      [smallest, largest] { return MakeSequence(smallest, largest, 0x5EED + smallest); });
  zzbench::RegisterOurs(caseName,
                        [sequence](benchmark::State& state) { RunChurn<OurAllocator>(state, sequence()); });
  zzbench::RegisterPeer(caseName, "glibc", glibcGoal,
                        [sequence](benchmark::State& state) { RunChurn<GlibcAllocator>(state, sequence()); });
  zzbench::RegisterPeer(caseName, "mimalloc", mimallocGoal, [sequence](benchmark::State& state) {
    if (Mimalloc::Load()) {
      RunChurn<Mimalloc>(state, sequence());
    } else {
      state.SkipWithError("the mimalloc library does not load");
    }
  });
}

const bool gRegistered = [] {
  RegisterChurn("small-block churn 8-128 B", 8, 128, 1.2, 0.9);
  RegisterChurn("medium-block churn 129-2048 B", 129, 2048, 1.5, 0);
  return true;
}();

}  // namespace
