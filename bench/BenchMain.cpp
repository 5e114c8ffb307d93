// The main of every benchmark program: starts the framework once (shared encodings and glyph tables), runs
// the benchmarks that the program's case file registered and shuts the framework down.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/framework/GFramework.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!GInitializeFramework()) {
    std::fprintf(stderr, "the framework does not start\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  GTerminateFramework();
  return 0;
}
