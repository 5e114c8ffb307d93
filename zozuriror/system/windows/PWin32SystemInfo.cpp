#include "zozuriror/system/windows/PWin32SystemInfo.h"

#include "platform/WinAPI.h"
#include "zozuriror/system/GWindowsEdition.h"
#include "zozuriror/system/windows/GMachineInfo.h"

namespace {

constexpr char kMemoryUnit[] = " MB";
constexpr ULONGLONG kMebibyte = 1024 * 1024;

void AppendLine(GString& report, const char* label, const GString& value = GString(), const char* unit = "") {
  report += GString(label) + GString("\t") + value + GString(unit) + GString("\n");
}

void EndGroup(GString& report) { report += GString("\t\n"); }

GString Number(ULONGLONG value) { return GString(static_cast<uint64_t>(value)); }

GString Mebibytes(ULONGLONG bytes) { return Number(bytes / kMebibyte); }

// The processors as the native system has them; GetNativeSystemInfo is looked up because Windows before XP
// lacks it.
DWORD ProcessorCount() {
  SYSTEM_INFO system{};
  if (const auto getNativeSystemInfo = FindKernel32Function<void(LPSYSTEM_INFO)>("GetNativeSystemInfo")) {
    getNativeSystemInfo(&system);
  } else {
    GetSystemInfo(&system);
  }
  return system.dwNumberOfProcessors;
}

void WriteProcessor(GString& report) {
  GString name;
  GetProcessorName(name);
  AppendLine(report, "Processor Name:", name);
  AppendLine(report, "Num Processors:", Number(ProcessorCount()));
  if (IsWow64()) AppendLine(report, "Running under Wow64");
  EndGroup(report);
}

void WriteWindowsVersion(GString& report) {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (GetVersionExA(&version)) {
    AppendLine(report, "Windows Major Version:", Number(version.dwMajorVersion));
    AppendLine(report, "Windows Minor Version:", Number(version.dwMinorVersion));
    AppendLine(report, "Build number:", Number(version.dwBuildNumber));
    AppendLine(report, "Platform ID:", Number(version.dwPlatformId));
    AppendLine(report, "Service Pack Description:", GString(version.szCSDVersion));
    if (IsServerEdition()) AppendLine(report, "Windows Server version");
  }
  EndGroup(report);
}

void WriteMemory(GString& report) {
  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof(memory);
  if (GlobalMemoryStatusEx(&memory)) {
    AppendLine(report, "Memory Total physical:", Mebibytes(memory.ullTotalPhys), kMemoryUnit);
    AppendLine(report, "Memory Available physical:", Mebibytes(memory.ullAvailPhys), kMemoryUnit);
    AppendLine(report, "Memory Total pagefile:", Mebibytes(memory.ullTotalPageFile), kMemoryUnit);
    AppendLine(report, "Memory Available pagefile:", Mebibytes(memory.ullAvailPageFile), kMemoryUnit);
    AppendLine(report, "Memory Total virtual:", Mebibytes(memory.ullTotalVirtual), kMemoryUnit);
    AppendLine(report, "Memory Available virtual:", Mebibytes(memory.ullAvailVirtual), kMemoryUnit);
  }
  EndGroup(report);
}

}  // namespace

void PWin32SystemInfo::WriteReport(GString& report) {
  WriteProcessor(report);
  WriteWindowsVersion(report);
  WriteMemory(report);
}
