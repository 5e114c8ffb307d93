// Helpers of the benchmark programs. A case registers ours and its peers under the names of BenchNaming.h;
// all of a case's implementations run in the same program on the same data, and report their throughput
// with SetBytesProcessed or SetItemsProcessed.
#pragma once

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "bench/BenchNaming.h"

namespace zzbench {

// Registers our implementation of a case; the benchmark, for options such as UseRealTime.
template <typename Function>
benchmark::internal::Benchmark* RegisterOurs(const std::string& caseName, Function function) {
  return benchmark::RegisterBenchmark(BenchmarkName(caseName, kOurs).c_str(), std::move(function));
}

// Registers a peer of a case; goal is the least ratio ours/peer the case aims at (0: none). A case that
// falls short of its goal says why, as measured, and what would close it (shortBy): the table prints it
// beside a row that is short.
template <typename Function>
benchmark::internal::Benchmark* RegisterPeer(const std::string& caseName, const std::string& peer, double goal,
                                             Function function, const std::string& shortBy = std::string()) {
  return benchmark::RegisterBenchmark(BenchmarkName(caseName, peer).c_str(),
                               [function, goal, shortBy](benchmark::State& state) mutable {
                                 function(state);
                                 state.counters[kGoalCounter] = goal;
                                 if (!shortBy.empty()) state.SetLabel(shortBy);
                               });
}

// A value made on first use (outside the timed loops) and then shared by every benchmark holding the getter.
template <typename T>
std::function<const T&()> Lazy(std::function<T()> make) {
  auto made = std::make_shared<std::unique_ptr<T>>();
  return [made, make]() -> const T& {
    if (*made == nullptr) *made = std::make_unique<T>(make());
    return **made;
  };
}

// Throughput of a conversion: the bytes of its input.
inline void SetInputBytes(benchmark::State& state, const std::string& input) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}

inline bool SameBytes(const void* data, size_t size, const void* expected, size_t expectedSize) {
  return size == expectedSize && (size == 0 || std::memcmp(data, expected, size) == 0);
}

// Registers the physical limit of a conversion case: memcpy of its input into a buffer allocated once, which
// counts the same bytes as the case's converters.
inline void RegisterCopyLimit(const std::string& caseName, std::function<const std::string&()> input) {
  benchmark::RegisterBenchmark(BenchmarkName(caseName, kCopyLimit).c_str(), [input](benchmark::State& state) {
    const std::string& bytes = input();
    if (bytes.empty()) {
      state.SkipWithError("no input to copy");
      return;
    }
    std::string copy(bytes.size(), '\0');
    std::memcpy(&copy[0], bytes.data(), bytes.size());
    if (!SameBytes(copy.data(), copy.size(), bytes.data(), bytes.size())) {
      state.SkipWithError("the copy differs from the input");
      return;
    }
    for (auto _ : state) {
      std::memcpy(&copy[0], bytes.data(), bytes.size());
      benchmark::DoNotOptimize(copy.data());
      benchmark::ClobberMemory();
    }
    SetInputBytes(state, bytes);
  });
}

// A fresh temporary folder for the files of a case, removed with everything in it when the object goes.
class TempFolder {
 public:
  explicit TempFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(&pattern[0]) != nullptr) fFolder = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!fFolder.empty()) std::filesystem::remove_all(fFolder, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // False when the folder could not be made; the case then skips with an error.
  bool Exists() const { return !fFolder.empty(); }
  std::string Posix(const std::string& name) const { return fFolder + "/" + name; }

  // Makes the folder the home of the whole program and of the processes it starts, before the framework
  // starts: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, TMPDIR and the root of the named kernel objects
  // (ZZ_KERNEL_OBJECTS) below it, and no XDG_CONFIG_DIRS.
  void BecomeHome() const {
    setenv("HOME", Posix("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", Posix("config").c_str(), 1);
    setenv("XDG_DATA_HOME", Posix("data").c_str(), 1);
    setenv("TMPDIR", fFolder.c_str(), 1);
    setenv("ZZ_KERNEL_OBJECTS", Posix("objects").c_str(), 1);
    unsetenv("XDG_CONFIG_DIRS");
  }

 private:
  std::string fFolder;
};

// A small, fast generator with a fixed seed, so that every implementation and every run sees the same data
// and the same operation sequence (the standard distributions differ between library versions).
class SequenceGenerator {
 public:
  explicit SequenceGenerator(uint64_t seed) : fState(seed) {}

  // splitmix64
  uint64_t Next() {
    uint64_t z = (fState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // A value in [low, high].
  uint32_t Between(uint32_t low, uint32_t high) {
    return low + static_cast<uint32_t>(Next() % (static_cast<uint64_t>(high) - low + 1));
  }

 private:
  uint64_t fState;
};

}  // namespace zzbench
