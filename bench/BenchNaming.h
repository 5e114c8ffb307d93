// How the benchmark programs name their results, shared by the programs (BenchSupport.h) and the table
// printer (BenchTable.cpp). Every case registers one benchmark per implementation, named
// "<case>/<implementation>": "ours" for this project's code, "memcpy" for the physical limit of a conversion
// case (a copy of its input, shown as a column of the case's rows rather than as a peer), any other name for
// a peer library. A peer carries the goal for the ratio ours/peer as the counter "goal" (0: no goal, the
// ratio is only reported).
#pragma once

#include <string>

namespace zzbench {

constexpr char kOurs[] = "ours";
constexpr char kCopyLimit[] = "memcpy";
constexpr char kGoalCounter[] = "goal";

inline std::string BenchmarkName(const std::string& caseName, const std::string& implementation) {
  return caseName + "/" + implementation;
}

// Splits a benchmark name at its last "/", after the "/real_time" the framework appends to a benchmark timed
// in wall-clock time; false for a name without one.
inline bool SplitBenchmarkName(std::string name, std::string& caseName, std::string& implementation) {
  const std::string realTime = "/real_time";
  if (name.size() > realTime.size() && name.compare(name.size() - realTime.size(), realTime.size(), realTime) == 0) {
    name.resize(name.size() - realTime.size());
  }
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return false;
  caseName = name.substr(0, slash);
  implementation = name.substr(slash + 1);
  return true;
}

}  // namespace zzbench
