#include "zozuriror/system/GWindowsEdition.h"

#include <atomic>

#include "platform/WinAPI.h"
#include "zozuriror/system/windows/GRegistryValues.h"

namespace {

constexpr LPCWSTR kCurrentVersionKey = WTEXT("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
constexpr uint32_t kFirstWindows11Build = 22000;
constexpr uint32_t kBuildTextBytes = 64;
constexpr UINT kJapaneseCodePage = 932;

// The kept code (0 until a call yields another).
std::atomic<int32_t> gEditionCode{kEditionUnknown};

// Whether the system satisfies one condition on the members of typeMask.
bool VerifyVersion(DWORD typeMask, const OSVERSIONINFOEXW& wanted) {
  OSVERSIONINFOEXW info = wanted;
  info.dwOSVersionInfoSize = sizeof(info);
  return VerifyVersionInfoW(&info, typeMask, VerSetConditionMask(0, typeMask, VER_EQUAL)) != FALSE;
}

bool IsWorkstation() {
  OSVERSIONINFOEXW wanted{};
  wanted.wProductType = VER_NT_WORKSTATION;
  return VerifyVersion(VER_PRODUCT_TYPE, wanted);
}

// 10.0 below build 22000 is Windows 10, from it Windows 11.
int32_t Windows10Or11(uint32_t build) {
  return build >= kFirstWindows11Build ? kEditionWindows11 : kEditionWindows10;
}

// 6.2 and 6.3 are what Windows 8.1 and later show a program that does not declare them in its manifest: the
// registry tells whether it is Windows 10 or 11, and then which of them by the build.
int32_t EditionOfVersion62Or63() {
  uint32_t major = 0;
  uint32_t minor = 0;
  if (ReadRegistryNumber(kCurrentVersionKey, WTEXT("CurrentMajorVersionNumber"), major) &&
      ReadRegistryNumber(kCurrentVersionKey, WTEXT("CurrentMinorVersionNumber"), minor) && major == 10 && minor == 0) {
    GString build;
    ReadRegistryText(kCurrentVersionKey, WTEXT("CurrentBuildNumber"), kBuildTextBytes, build);
    return Windows10Or11(static_cast<uint32_t>(build.ToInt()));
  }
  if (IsWindowsVersion(6, 2)) return kEditionWindows8;
  if (IsWindowsVersion(6, 3)) return kEditionWindows81;
  return kEditionOtherNT;
}

// The workstation code of an NT version.
int32_t WorkstationEdition(const OSVERSIONINFOA& version) {
  const DWORD major = version.dwMajorVersion;
  const DWORD minor = version.dwMinorVersion;
  if (major == 5) {
    if (minor == 0) return kEditionWindows2000;
    if (minor == 1) return kEditionWindowsXP;
    if (minor == 2) return kEditionWindowsXP64;
  } else if (major == 6) {
    if (minor == 0) return kEditionVista;
    if (minor == 1) return kEditionWindows7;
    if (minor == 2 || minor == 3) return EditionOfVersion62Or63();
    if (minor == 4) return kEditionWindows10;
  } else if (major == 10 && minor == 0) {
    return Windows10Or11(version.dwBuildNumber);
  }
  return kEditionOtherNT;
}

}  // namespace

int32_t GetWindowsEditionCode() {
  const int32_t kept = gEditionCode.load();
  if (kept != kEditionUnknown) return kept;
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!GetVersionExA(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT) return kEditionUnknown;
  int32_t code = WorkstationEdition(version);
  if (code != kEditionOtherNT && !IsWorkstation()) ++code;
  gEditionCode.store(code);
  return code;
}

bool IsServerEdition() { return !IsWorkstation(); }

bool IsWindowsVersion(uint32_t major, uint32_t minor) {
  OSVERSIONINFOEXW wanted{};
  wanted.dwMajorVersion = major;
  wanted.dwMinorVersion = minor;
  return VerifyVersion(VER_MAJORVERSION | VER_MINORVERSION, wanted);
}

bool IsCurrentWindowsSupported() {
  const int32_t code = GetWindowsEditionCode();
  return !(code >= kEditionWindows2000 && code <= kEditionWindowsXP64 + 1 && GetACP() != kJapaneseCodePage);
}
