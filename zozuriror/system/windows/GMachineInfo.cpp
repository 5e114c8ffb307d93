#include "zozuriror/system/windows/GMachineInfo.h"

#include "zozuriror/system/windows/GRegistryValues.h"

namespace {

constexpr LPCWSTR kProcessorKey = WTEXT("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0");
constexpr uint32_t kProcessorNameBytes = 256;

}  // namespace

bool IsWow64() {
  const auto isWow64Process = FindKernel32Function<BOOL(HANDLE, PBOOL)>("IsWow64Process");
  BOOL wow64 = FALSE;
  return isWow64Process != nullptr && isWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

void GetProcessorName(GString& name) {
  ReadRegistryText(kProcessorKey, WTEXT("ProcessorNameString"), kProcessorNameBytes, name);
}
