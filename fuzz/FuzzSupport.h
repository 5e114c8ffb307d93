// What every fuzz target shares: the framework started once before the first input, the bound on the input
// size, and Require, which turns a broken expectation into a crash that the fuzzer reports with its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/framework/GFramework.h"

// Inputs above this size are skipped: they only slow the run down and find nothing new.
constexpr size_t kMaxFuzzInputSize = size_t{1} << 20;

inline void Require(bool condition) {
  if (!condition) std::abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  GInitializeFramework();
  return 0;
}
