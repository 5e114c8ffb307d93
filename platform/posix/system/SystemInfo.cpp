// System information on POSIX: the processors from sysconf, the affinity mask and /proc/cpuinfo, the memory
// from /proc/meminfo and the process's own size from /proc/self/status.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/WinSysInfo.h"
#include "platform/posix/system/ProcessorInfo.h"

namespace {

// The address range that x64 Windows gives applications: 64 KiB up to 64 KiB below the top of the 47-bit
// user address space, which Linux gives them too.
constexpr ULONG_PTR kLowestApplicationAddress = 0x10000;
constexpr ULONG_PTR kHighestApplicationAddress = 0x7FFFFFFEFFFF;
constexpr DWORD kAllocationGranularity = 0x10000;
constexpr ULONGLONG kKibibyte = 1024;

#if defined(__x86_64__)
constexpr WORD kArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
constexpr DWORD kProcessorType = PROCESSOR_AMD_X8664;
#elif defined(__aarch64__)
constexpr WORD kArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
constexpr DWORD kProcessorType = 0;
#else
constexpr WORD kArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
constexpr DWORD kProcessorType = 0;
#endif

// The processors the process may run on, as a mask of the first 64.
DWORD_PTR ActiveProcessorMask() {
  cpu_set_t processors;
  CPU_ZERO(&processors);
  DWORD_PTR mask = 0;
  if (sched_getaffinity(0, sizeof(processors), &processors) != 0) return mask;
  for (int index = 0; index < static_cast<int>(sizeof(DWORD_PTR) * 8); ++index) {
    if (CPU_ISSET(index, &processors)) mask |= DWORD_PTR{1} << index;
  }
  return mask;
}

// The "Name: <number> kB" lines of a /proc file, in bytes.
std::map<std::string, ULONGLONG> ReadSizes(const char* path) {
  std::map<std::string, ULONGLONG> sizes;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string name;
    ULONGLONG kibibytes = 0;
    std::string unit;
    if (words >> name >> kibibytes >> unit && unit == "kB" && name.back() == ':') {
      sizes[name.substr(0, name.size() - 1)] = kibibytes * kKibibyte;
    }
  }
  return sizes;
}

}  // namespace

void GetSystemInfo(LPSYSTEM_INFO systemInfo) {
  const zzplatform::ProcessorInfo processor = zzplatform::ReadProcessorInfo();
  *systemInfo = SYSTEM_INFO{};
  systemInfo->wProcessorArchitecture = kArchitecture;
  systemInfo->dwPageSize = static_cast<DWORD>(sysconf(_SC_PAGESIZE));
  systemInfo->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(kLowestApplicationAddress);
  systemInfo->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(kHighestApplicationAddress);
  systemInfo->dwActiveProcessorMask = ActiveProcessorMask();
  systemInfo->dwNumberOfProcessors = static_cast<DWORD>(sysconf(_SC_NPROCESSORS_ONLN));
  systemInfo->dwProcessorType = kProcessorType;
  systemInfo->dwAllocationGranularity = kAllocationGranularity;
  systemInfo->wProcessorLevel = processor.family;
  systemInfo->wProcessorRevision = static_cast<WORD>((processor.model << 8) | processor.stepping);
}

void GetNativeSystemInfo(LPSYSTEM_INFO systemInfo) { GetSystemInfo(systemInfo); }

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX buffer) {
  if (buffer == nullptr || buffer->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::map<std::string, ULONGLONG> memory = ReadSizes("/proc/meminfo");
  std::map<std::string, ULONGLONG> process = ReadSizes("/proc/self/status");
  const ULONGLONG total = memory["MemTotal"];
  const ULONGLONG available = memory["MemAvailable"];
  const ULONGLONG totalVirtual = kHighestApplicationAddress + 1 - kLowestApplicationAddress;
  buffer->dwMemoryLoad = total == 0 ? 0 : static_cast<DWORD>((total - available) * 100 / total);
  buffer->ullTotalPhys = total;
  buffer->ullAvailPhys = available;
  // The commit limit: the memory and the swap space.
  buffer->ullTotalPageFile = total + memory["SwapTotal"];
  buffer->ullAvailPageFile = available + memory["SwapFree"];
  buffer->ullTotalVirtual = totalVirtual;
  buffer->ullAvailVirtual = totalVirtual - std::min(totalVirtual, process["VmSize"]);
  buffer->ullAvailExtendedVirtual = 0;
  return TRUE;
}
