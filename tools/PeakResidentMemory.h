// The peak resident memory of the calling process, for programs that report what they used (the benchmarks,
// the host stand-in's main job): the kernel's high-water mark of the resident set (VmHWM of
// /proc/self/status), or getrusage's maximum resident set size where that file cannot be read; on Windows the
// peak working set. Header only,
// so that any program can include it (its target exposes tools/ with zz_expose_folder).
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <cstdint>
#include <fstream>
#include <string>

namespace zztools {

// A kibibyte count of /proc/self/status ("VmHWM:", "VmRSS:"), or -1 when the line is not there.
inline int64_t ProcessStatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, prefix.size(), prefix) == 0) return std::stoll(line.substr(prefix.size()));
  }
  return -1;
}

// The peak resident memory of the process in KiB, since it started or since the last ResetPeakResidentMemory.
inline int64_t PeakResidentKiB() {
#ifdef _WIN32
  // Windows: the peak working set.
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return -1;
  return static_cast<int64_t>(counters.PeakWorkingSetSize / 1024);
#endif
  const int64_t peak = ProcessStatusKiB("VmHWM");
  if (peak >= 0) return peak;
#ifndef _WIN32
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) return static_cast<int64_t>(usage.ru_maxrss);
#endif
  return -1;
}

// The resident memory of the process now, in KiB (-1 when it cannot be told).
inline int64_t ResidentKiB() { return ProcessStatusKiB("VmRSS"); }

// Starts the peak afresh from the memory resident now (writing 5 to /proc/self/clear_refs); false when the
// kernel does not offer it, and the peak then stays the one since the start.
inline bool ResetPeakResidentMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

}  // namespace zztools
