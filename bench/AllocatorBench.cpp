// Block churn of the pooled allocator against glibc malloc, mimalloc, jemalloc and tcmalloc (each through its
// own entry points, not as an override): a live set of 10,000 blocks in which every step frees one block and
// allocates a block of a new size in its place. The step sequence is generated once with a fixed seed and
// replayed by every allocator.
#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <string>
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

// The program's malloc: glibc's, or in bench_allocator_jemalloc jemalloc's.
struct ProgramMalloc {
  static void* Allocate(size_t size) { return std::malloc(size); }
  static void Free(void* p, size_t) { std::free(p); }
};

#if !ZZ_JEMALLOC_PROGRAM
// A peer allocator from a shared library. The libraries also export malloc and free, so linking one would
// replace glibc's malloc in the whole program. Each is loaded privately instead, and its own entry points are
// called: mimalloc's mi_malloc and mi_free, tcmalloc's tc_malloc and tc_free. jemalloc cannot be loaded so
// (its thread-local data needs the static TLS block that is full once a program runs): it is the malloc of
// a program of its own, bench_allocator_jemalloc, which runs only its rows of the same cases.
struct PeerLibrary {
  const char* path;
  const char* allocate;
  const char* free;
};

template <const PeerLibrary& kLibrary>
class LoadedAllocator {
 public:
  static bool Load() {
    if (sAllocate != nullptr && sFree != nullptr) return true;
    void* library = dlopen(kLibrary.path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    sAllocate = reinterpret_cast<void* (*)(size_t)>(dlsym(library, kLibrary.allocate));
    sFree = reinterpret_cast<void (*)(void*)>(dlsym(library, kLibrary.free));
    return sAllocate != nullptr && sFree != nullptr;
  }
  static void* Allocate(size_t size) { return sAllocate(size); }
  static void Free(void* p, size_t) { sFree(p); }

 private:
  static inline void* (*sAllocate)(size_t) = nullptr;
  static inline void (*sFree)(void*) = nullptr;
};

constexpr PeerLibrary kMimalloc{ZZ_MIMALLOC_LIBRARY, "mi_malloc", "mi_free"};
constexpr PeerLibrary kTcmalloc{ZZ_TCMALLOC_LIBRARY, "tc_malloc", "tc_free"};
#endif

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

#if !ZZ_JEMALLOC_PROGRAM
// A peer of a churn case from a library loaded at run time, with its goal and why ours may be short of it.
template <typename Allocator>
void RegisterLoadedPeer(const char* caseName, const char* peer, double goal, const std::string& shortBy,
                        std::function<const ChurnSequence&()> sequence) {
  zzbench::RegisterPeer(
      caseName, peer, goal,
      [sequence, peer](benchmark::State& state) {
        if (Allocator::Load()) {
          RunChurn<Allocator>(state, sequence());
        } else {
          state.SkipWithError((std::string("the ") + peer + " library does not load").c_str());
        }
      },
      shortBy);
}

#endif

// The goals of a churn case against glibc and mimalloc, and why ours may be short of the second.
struct ChurnGoals {
  double glibc;
  double mimalloc;
  const char* mimallocShortBy;
};

// Measured over repeated runs on a machine with other work, and with perf.
constexpr char kSmallShortBy[] =
    "medians of 3 vary from 0.89 to 1.02 between runs on a machine with other work: ours and mimalloc are at "
    "parity, each step waiting on the cache misses of the churn's random frees (perf) for both alike; a run "
    "on a quiet machine, not a change, is what settles it";

void RegisterChurn(const char* caseName, uint32_t smallest, uint32_t largest, const ChurnGoals& goals) {
  const auto sequence = zzbench::Lazy<ChurnSequence>(
      [smallest, largest] { return MakeSequence(smallest, largest, 0x5EED + smallest); });
#if ZZ_JEMALLOC_PROGRAM
  (void)goals;
  zzbench::RegisterPeer(caseName, "jemalloc", 0, [sequence](benchmark::State& state) {
    // The program's malloc is jemalloc's only when the library was linked ahead of the C library.
    if (dlsym(RTLD_DEFAULT, "mallctl") != nullptr) {
      RunChurn<ProgramMalloc>(state, sequence());
    } else {
      state.SkipWithError("malloc is not jemalloc's");
    }
  });
#else
  zzbench::RegisterOurs(caseName,
                        [sequence](benchmark::State& state) { RunChurn<OurAllocator>(state, sequence()); });
  zzbench::RegisterPeer(caseName, "glibc", goals.glibc,
                        [sequence](benchmark::State& state) { RunChurn<ProgramMalloc>(state, sequence()); });
  RegisterLoadedPeer<LoadedAllocator<kMimalloc>>(caseName, "mimalloc", goals.mimalloc, goals.mimallocShortBy,
                                                  sequence);
  RegisterLoadedPeer<LoadedAllocator<kTcmalloc>>(caseName, "tcmalloc", 0, "", sequence);
#endif
}

const bool gRegistered = [] {
  RegisterChurn("small-block churn 8-128 B", 8, 128, {2.0, 0.95, kSmallShortBy});
  RegisterChurn("medium-block churn 129-2048 B", 129, 2048, {8.0, 2.0, ""});
  return true;
}();

}  // namespace
