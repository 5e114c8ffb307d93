// The Windows version the layer plays, the registry that follows it, and the system information. The
// protocols of the calls run on both builds; the systems the layer plays (ZZ_WINDOWS_VERSION) and what it
// reads from the kernel stand inside ZZ_POSIX_MAPPING.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/WinAPI.h"
#include "tests/platform/FileTestSupport.h"
#include "tests/support/PosixMapping.h"

#if ZZ_POSIX_MAPPING
#include <unistd.h>

#include "tests/support/CpuInfo.h"
#include "tests/support/ParameterNames.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#endif

namespace {

const LPCWSTR kVersionKey = WTEXT("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
const LPCWSTR kProcessorKey = WTEXT("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0");

// VerifyVersionInfoW with one condition for the members of typeMask.
bool Verify(DWORD typeMask, BYTE condition, DWORD major, DWORD minor, DWORD build = 0, BYTE productType = 0) {
  OSVERSIONINFOEXW wanted{};
  wanted.dwOSVersionInfoSize = sizeof(wanted);
  wanted.dwMajorVersion = major;
  wanted.dwMinorVersion = minor;
  wanted.dwBuildNumber = build;
  wanted.wProductType = productType;
  return VerifyVersionInfoW(&wanted, typeMask, VerSetConditionMask(0, typeMask, condition)) != FALSE;
}

// A registry value's type and bytes, or nothing when it cannot be read.
struct RegistryValue {
  DWORD type = REG_NONE;
  std::string bytes;
};

std::optional<RegistryValue> ReadValue(LPCWSTR key, LPCWSTR name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return std::nullopt;
  RegistryValue value;
  DWORD size = 0;
  std::optional<RegistryValue> answer;
  if (RegQueryValueExW(opened, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.bytes.resize(size);
    if (RegQueryValueExW(opened, name, nullptr, &value.type, reinterpret_cast<LPBYTE>(value.bytes.data()), &size) ==
        ERROR_SUCCESS) {
      answer = value;
    }
  }
  RegCloseKey(opened);
  return answer;
}

// A REG_SZ value's text, which the registry stores with its terminator.
std::optional<std::string> ReadText(LPCWSTR key, LPCWSTR name) {
  const std::optional<RegistryValue> value = ReadValue(key, name);
  if (!value || value->type != REG_SZ || value->bytes.size() % 2 != 0 || value->bytes.size() < 2) return std::nullopt;
  std::u16string units(value->bytes.size() / 2, u'\0');
  std::memcpy(units.data(), value->bytes.data(), value->bytes.size());
  if (units.back() != u'\0') return std::nullopt;
  units.pop_back();
  return Narrow(units);
}

TEST(VersionTest, GetVersionExTakesBothStructureSizes) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_EQ(sizeof(info), 148u);
  EXPECT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  OSVERSIONINFOEXA extended{};
  extended.dwOSVersionInfoSize = sizeof(extended);
  ASSERT_EQ(sizeof(OSVERSIONINFOEXA), 156u);
  EXPECT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&extended)));
  EXPECT_EQ(extended.dwMajorVersion, info.dwMajorVersion);
  info.dwOSVersionInfoSize = 150;
  EXPECT_FALSE(GetVersionExA(&info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

// The system seen, whichever it is, verifies as itself and not as the next minor version.
TEST(VersionTest, VerifyAgreesWithGetVersionEx) {
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&info)));
  const DWORD version = VER_MAJORVERSION | VER_MINORVERSION;
  EXPECT_TRUE(Verify(version, VER_EQUAL, info.dwMajorVersion, info.dwMinorVersion));
  EXPECT_TRUE(Verify(version, VER_GREATER_EQUAL, info.dwMajorVersion, info.dwMinorVersion));
  EXPECT_FALSE(Verify(version, VER_GREATER_EQUAL, info.dwMajorVersion, info.dwMinorVersion + 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OLD_WIN_VERSION));
  EXPECT_TRUE(Verify(version, VER_LESS, info.dwMajorVersion + 1, 0));
  EXPECT_TRUE(Verify(VER_PRODUCT_TYPE, VER_EQUAL, 0, 0, 0, info.wProductType));

  // No member, or no condition, is refused.
  OSVERSIONINFOEXW wanted{};
  wanted.dwOSVersionInfoSize = sizeof(wanted);
  EXPECT_FALSE(VerifyVersionInfoW(&wanted, VER_MAJORVERSION, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_ARGUMENTS));
  EXPECT_FALSE(VerifyVersionInfoW(&wanted, 0, VerSetConditionMask(0, VER_MAJORVERSION, VER_EQUAL)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_ARGUMENTS));
}

TEST(RegistryTest, KeysOpenForReadingAlongTheirPath) {
  for (LPCWSTR key : {WTEXT("SOFTWARE"), WTEXT("software\\microsoft"), kVersionKey,
                      WTEXT("HARDWARE\\DESCRIPTION\\System"), kProcessorKey}) {
    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened), ERROR_SUCCESS)
        << Narrow(FrameworkText(key));
    EXPECT_EQ(RegCloseKey(opened), ERROR_SUCCESS);
  }
  // A sub-key of an opened key.
  HKEY software = nullptr;
  HKEY version = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, WTEXT("SOFTWARE\\Microsoft"), 0, KEY_QUERY_VALUE, &software),
            ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExW(software, WTEXT("Windows NT\\CurrentVersion"), 0, KEY_READ | KEY_WOW64_64KEY, &version),
            ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(version), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(software), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(software), ERROR_INVALID_HANDLE);

  HKEY opened = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, WTEXT("SOFTWARE\\No such key here"), 0, KEY_READ, &opened),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(opened, nullptr);
  EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(8), WTEXT("SOFTWARE"), 0, KEY_READ, &opened), ERROR_INVALID_HANDLE);
}

TEST(RegistryTest, ValuesAnswerTheirTypeAndByteCount) {
  const std::optional<std::string> build = ReadText(kVersionKey, WTEXT("CurrentBuildNumber"));
  ASSERT_TRUE(build);
  const DWORD bytes = static_cast<DWORD>((build->size() + 1) * 2);  // UTF-16, terminator included
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kVersionKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = REG_NONE;
  DWORD size = 0;
  // The size alone, and names in any letter case.
  EXPECT_EQ(RegQueryValueExW(key, WTEXT("currentbuildnumber"), nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, bytes);
  BYTE data[64];
  size = bytes - 1;
  EXPECT_EQ(RegQueryValueExW(key, WTEXT("CurrentBuildNumber"), nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, bytes);
  EXPECT_EQ(RegQueryValueExW(key, WTEXT("CurrentBuildNumber"), nullptr, nullptr, data, nullptr),
            ERROR_INVALID_PARAMETER);
  DWORD reserved = 0;
  EXPECT_EQ(RegQueryValueExW(key, WTEXT("CurrentBuildNumber"), &reserved, &type, data, &size),
            ERROR_INVALID_PARAMETER);
  size = sizeof(data);
  EXPECT_EQ(RegQueryValueExW(key, WTEXT("NoSuchValue"), nullptr, &type, data, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, data, &size), ERROR_FILE_NOT_FOUND);  // no default
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST(SystemInfoTest, TheProcessorsAndTheMemoryAreDescribedAsDocumented) {
  SYSTEM_INFO native;
  SYSTEM_INFO own;
  GetNativeSystemInfo(&native);
  GetSystemInfo(&own);
  EXPECT_GE(native.dwNumberOfProcessors, 1u);
  EXPECT_EQ(own.dwNumberOfProcessors, native.dwNumberOfProcessors);
  EXPECT_EQ(native.dwAllocationGranularity, 0x10000u);
  EXPECT_NE(native.dwActiveProcessorMask, 0u);
#if defined(__x86_64__)
  EXPECT_EQ(native.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
#endif

  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof(memory) - 1;
  EXPECT_FALSE(GlobalMemoryStatusEx(&memory));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  memory.dwLength = sizeof(memory);
  ASSERT_TRUE(GlobalMemoryStatusEx(&memory));
  EXPECT_GT(memory.ullAvailPhys, 0u);
  EXPECT_LE(memory.ullAvailPhys, memory.ullTotalPhys);
  EXPECT_GE(memory.ullTotalPageFile, memory.ullTotalPhys);
  EXPECT_LE(memory.dwMemoryLoad, 100u);
  EXPECT_LT(memory.ullAvailVirtual, memory.ullTotalVirtual);
}

#if ZZ_POSIX_MAPPING
// The systems the layer plays, chosen by ZZ_WINDOWS_VERSION.

OSVERSIONINFOEXA VersionInfo() {
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  EXPECT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&info)));
  return info;
}

bool IsWorkstation() { return Verify(VER_PRODUCT_TYPE, VER_EQUAL, 0, 0, 0, VER_NT_WORKSTATION); }

std::optional<DWORD> ReadNumber(LPCWSTR name) {
  const std::optional<RegistryValue> value = ReadValue(kVersionKey, name);
  if (!value || value->type != REG_DWORD || value->bytes.size() != sizeof(DWORD)) return std::nullopt;
  DWORD number;
  std::memcpy(&number, value->bytes.data(), sizeof(number));
  return number;
}

TEST(VersionTest, TheDefaultIsAWindows10Workstation) {
  const ScopedEnvironmentVariable noChoice("ZZ_WINDOWS_VERSION", std::nullopt);
  const OSVERSIONINFOEXA info = VersionInfo();
  EXPECT_EQ(info.dwMajorVersion, 10u);
  EXPECT_EQ(info.dwMinorVersion, 0u);
  EXPECT_EQ(info.dwBuildNumber, 19045u);
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_EQ(info.wProductType, VER_NT_WORKSTATION);
  EXPECT_STREQ(info.szCSDVersion, "");
  EXPECT_TRUE(IsWorkstation());
  EXPECT_TRUE(Verify(VER_MAJORVERSION | VER_MINORVERSION, VER_EQUAL, 10, 0));
  EXPECT_EQ(ReadNumber(u"CurrentMajorVersionNumber"), 10u);
  EXPECT_EQ(ReadNumber(u"CurrentMinorVersionNumber"), 0u);
  EXPECT_EQ(ReadText(kVersionKey, u"CurrentBuildNumber"), "19045");
}

// What the three sources tell for each system the environment chooses.
struct SystemCase {
  const char* choice;
  DWORD seenMajor, seenMinor, seenBuild;
  BYTE productType;
  std::optional<DWORD> registryMajor;  // only from Windows 10 on
  const char* registryBuild;
};

class VersionChoiceTest : public ::testing::TestWithParam<SystemCase> {};

TEST_P(VersionChoiceTest, VersionCallsAndRegistryAgree) {
  const SystemCase& system = GetParam();
  const ScopedEnvironmentVariable choice("ZZ_WINDOWS_VERSION", system.choice);
  const OSVERSIONINFOEXA info = VersionInfo();
  EXPECT_EQ(info.dwMajorVersion, system.seenMajor);
  EXPECT_EQ(info.dwMinorVersion, system.seenMinor);
  EXPECT_EQ(info.dwBuildNumber, system.seenBuild);
  EXPECT_EQ(info.wProductType, system.productType);
  EXPECT_TRUE(Verify(VER_MAJORVERSION | VER_MINORVERSION, VER_EQUAL, system.seenMajor, system.seenMinor));
  EXPECT_FALSE(Verify(VER_MAJORVERSION | VER_MINORVERSION, VER_EQUAL, system.seenMajor, system.seenMinor + 1));
  EXPECT_EQ(IsWorkstation(), system.productType == VER_NT_WORKSTATION);
  EXPECT_EQ(ReadNumber(u"CurrentMajorVersionNumber"), system.registryMajor);
  EXPECT_EQ(ReadText(kVersionKey, u"CurrentBuildNumber"), system.registryBuild);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, VersionChoiceTest,
    ::testing::Values(SystemCase{"5.2.3790 server", 5, 2, 3790, VER_NT_SERVER, std::nullopt, "3790"},
                      SystemCase{"6.1.7601", 6, 1, 7601, VER_NT_WORKSTATION, std::nullopt, "7601"},
                      SystemCase{"6.3.9600 domaincontroller", 6, 3, 9600, VER_NT_DOMAIN_CONTROLLER, std::nullopt,
                                 "9600"},
                      SystemCase{"10.0.22631 workstation", 10, 0, 22631, VER_NT_WORKSTATION, 10, "22631"},
                      // Without a manifest for Windows 8.1 and later a process sees 6.2; the registry does not.
                      SystemCase{"10.0.22631 unmanifested", 6, 2, 9200, VER_NT_WORKSTATION, 10, "22631"},
                      SystemCase{"6.3.9600 server unmanifested", 6, 2, 9200, VER_NT_SERVER, std::nullopt, "9600"},
                      SystemCase{"6.1.7601 unmanifested", 6, 1, 7601, VER_NT_WORKSTATION, std::nullopt, "7601"}),
    [](const ::testing::TestParamInfo<SystemCase>& info) { return ParameterName(info.param.choice); });

TEST(VersionTest, AChoiceThatIsNotOfTheFormMeansTheVersionCannotBeRead) {
  for (const char* malformed : {"10", "10.0", "10.0.19045.1", "10.0.x", "10.0.19045 desktop", "ten"}) {
    const ScopedEnvironmentVariable choice("ZZ_WINDOWS_VERSION", malformed);
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
    EXPECT_FALSE(GetVersionExA(&info)) << malformed;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_FALSE(IsWorkstation());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(ReadText(kVersionKey, u"CurrentBuildNumber"), std::nullopt);
  }
}

TEST(VersionTest, VerifyComparesTheVersionAsOneNumberMostSignificantFirst) {
  const ScopedEnvironmentVariable choice("ZZ_WINDOWS_VERSION", "6.1.7601");
  const DWORD version = VER_MAJORVERSION | VER_MINORVERSION;
  EXPECT_TRUE(Verify(version, VER_GREATER_EQUAL, 5, 2));  // 6.1 >= 5.2, although 1 < 2
  EXPECT_TRUE(Verify(version, VER_GREATER_EQUAL, 6, 1));
  EXPECT_FALSE(Verify(version, VER_GREATER_EQUAL, 6, 2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OLD_WIN_VERSION));
  EXPECT_TRUE(Verify(version, VER_LESS, 10, 0));
  EXPECT_TRUE(Verify(VER_BUILDNUMBER, VER_GREATER, 0, 0, 7600));
  EXPECT_FALSE(Verify(VER_BUILDNUMBER, VER_GREATER, 0, 0, 7601));

  // The layer compares no suites and takes only the extended structure.
  OSVERSIONINFOEXW wanted{};
  wanted.dwOSVersionInfoSize = sizeof(wanted);
  EXPECT_FALSE(VerifyVersionInfoW(&wanted, VER_SUITENAME, VerSetConditionMask(0, VER_SUITENAME, VER_EQUAL)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  wanted.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  EXPECT_FALSE(VerifyVersionInfoW(&wanted, VER_MAJORVERSION, VerSetConditionMask(0, VER_MAJORVERSION, VER_EQUAL)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The layer's registry holds the keys of the version and the processor only, and only for reading.
TEST(RegistryTest, OnlyTheLayersKeysExistAndOnlyForReading) {
  HKEY opened = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows", 0, KEY_READ, &opened),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE", 0, KEY_READ, &opened), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kVersionKey, 0, KEY_WRITE, &opened), ERROR_ACCESS_DENIED);
  EXPECT_EQ(opened, nullptr);
}

TEST(RegistryTest, TheProcessorIsNamedAsTheKernelDescribesIt) {
  const std::string name = FirstProcessorModelName();
  if (name.empty()) {
    EXPECT_EQ(ReadText(kProcessorKey, u"ProcessorNameString"), std::nullopt);
  } else {
    EXPECT_EQ(ReadText(kProcessorKey, u"ProcessorNameString"), name);
  }
}

TEST(SystemInfoTest, TheProcessorsAndTheMemoryAreTheMachines) {
  SYSTEM_INFO native;
  GetNativeSystemInfo(&native);
  EXPECT_EQ(native.dwNumberOfProcessors, static_cast<DWORD>(sysconf(_SC_NPROCESSORS_ONLN)));
  EXPECT_EQ(native.dwPageSize, static_cast<DWORD>(sysconf(_SC_PAGESIZE)));
  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof(memory);
  ASSERT_TRUE(GlobalMemoryStatusEx(&memory));
  EXPECT_EQ(memory.ullTotalPhys, static_cast<ULONGLONG>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE));
}
#endif

}  // namespace
