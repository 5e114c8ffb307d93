// How the benchmark programs name their results, shared by the programs (BenchSupport.h) and the table
// printer (BenchTable.cpp). Every case registers one benchmark per implementation, named
// "<case>/<implementation>": "ours" for this project's code, "memcpy" for the physical limit of a conversion
// case (a copy of its input, shown as a column of the case's rows rather than as a peer), any other name for
// a peer library. A peer carries the goal for the ratio ours/peer as the counter "goal" (0: no goal, the
// ratio is only reported), and in its label the reason it is short of it, when it is.
#pragma once

#include <string>

namespace zzbench {

constexpr char kOurs[] = "ours";
constexpr char kCopyLimit[] = "memcpy";
constexpr char kGoalCounter[] = "goal";

inline std::string BenchmarkName(const std::string& caseName, const std::string& implementation) {
  return caseName + "/" + implementation;
}

// Splits a benchmark name at its last "/", after the parts the framework appends to a benchmark timed in
// wall-clock or manual time ("/real_time", "/manual_time") or run a fixed number of times
// ("/iterations:<n>"); false for a name without one.
inline bool SplitBenchmarkName(std::string name, std::string& caseName, std::string& implementation) {
  for (bool stripped = true; stripped;) {
    stripped = false;
    const size_t last = name.rfind('/');
    if (last == std::string::npos) break;
    const std::string part = name.substr(last + 1);
    if (part == "real_time" || part == "manual_time" || part.rfind("iterations:", 0) == 0) {
      name.resize(last);
      stripped = true;
    }
  }
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return false;
  caseName = name.substr(0, slash);
  implementation = name.substr(slash + 1);
  return true;
}

}  // namespace zzbench
