// The version calls on POSIX: they answer the system that SystemVersion.h chooses, as the process sees it.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/WinVersion.h"
#include "platform/posix/system/SystemVersion.h"

namespace {

constexpr int kConditionBits = 3;
constexpr ULONGLONG kConditionField = 7;
constexpr DWORD kSupportedMembers = VER_MINORVERSION | VER_MAJORVERSION | VER_BUILDNUMBER | VER_PLATFORMID |
                                    VER_SERVICEPACKMINOR | VER_SERVICEPACKMAJOR | VER_PRODUCT_TYPE;
// The members that compare as one number, most significant first.
constexpr DWORD kRankedMembers[] = {VER_MAJORVERSION, VER_MINORVERSION, VER_SERVICEPACKMAJOR,
                                    VER_SERVICEPACKMINOR};

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

int BitIndex(DWORD member) {
  int index = 0;
  while ((member >> index) != 1) ++index;
  return index;
}

BYTE ConditionOf(DWORDLONG conditionMask, DWORD member) {
  return static_cast<BYTE>((conditionMask >> (kConditionBits * BitIndex(member))) & kConditionField);
}

bool Satisfies(int comparison, BYTE condition) {
  switch (condition) {
    case VER_EQUAL:
      return comparison == 0;
    case VER_GREATER:
      return comparison > 0;
    case VER_GREATER_EQUAL:
      return comparison >= 0;
    case VER_LESS:
      return comparison < 0;
    default:  // VER_LESS_EQUAL
      return comparison <= 0;
  }
}

int Compare(DWORD system, DWORD wanted) { return system < wanted ? -1 : (system > wanted ? 1 : 0); }

// The system's value and the caller's for one member.
struct MemberValues {
  DWORD system;
  DWORD wanted;
};

MemberValues ValuesOf(DWORD member, const zzplatform::SystemVersion& system, const OSVERSIONINFOEXW& wanted) {
  switch (member) {
    case VER_MAJORVERSION:
      return {system.major, wanted.dwMajorVersion};
    case VER_MINORVERSION:
      return {system.minor, wanted.dwMinorVersion};
    case VER_BUILDNUMBER:
      return {system.build, wanted.dwBuildNumber};
    case VER_PLATFORMID:
      return {VER_PLATFORM_WIN32_NT, wanted.dwPlatformId};
    case VER_PRODUCT_TYPE:
      return {system.productType, wanted.wProductType};
    default:  // the service pack numbers: there is no service pack
      return {0, member == VER_SERVICEPACKMAJOR ? wanted.wServicePackMajor : wanted.wServicePackMinor};
  }
}

// The ranked members given compare as one number under the condition of the first of them.
bool SatisfiesRankedMembers(DWORD typeMask, DWORDLONG conditionMask, const zzplatform::SystemVersion& system,
                            const OSVERSIONINFOEXW& wanted) {
  BYTE condition = 0;
  int comparison = 0;
  for (DWORD member : kRankedMembers) {
    if ((typeMask & member) == 0) continue;
    if (condition == 0) condition = ConditionOf(conditionMask, member);
    const MemberValues values = ValuesOf(member, system, wanted);
    if (comparison == 0) comparison = Compare(values.system, values.wanted);
  }
  return condition == 0 || Satisfies(comparison, condition);
}

bool IsRanked(DWORD member) {
  return std::find(std::begin(kRankedMembers), std::end(kRankedMembers), member) != std::end(kRankedMembers);
}

}  // namespace

BOOL GetVersionExA(LPOSVERSIONINFOA versionInformation) {
  if (versionInformation == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const DWORD size = versionInformation->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  zzplatform::SystemVersion system;
  if (!zzplatform::ReadSystemVersion(system)) return Fail(ERROR_INVALID_DATA);
  const zzplatform::SystemVersion seen = zzplatform::ApparentVersion(system);
  std::memset(versionInformation, 0, size);
  versionInformation->dwOSVersionInfoSize = size;
  versionInformation->dwMajorVersion = seen.major;
  versionInformation->dwMinorVersion = seen.minor;
  versionInformation->dwBuildNumber = seen.build;
  versionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
  if (size == sizeof(OSVERSIONINFOEXA)) {
    reinterpret_cast<OSVERSIONINFOEXA*>(versionInformation)->wProductType = seen.productType;
  }
  return TRUE;
}

ULONGLONG VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition) {
  if (condition < VER_EQUAL || condition > VER_LESS_EQUAL) return conditionMask;
  for (DWORD member = 1; member <= VER_PRODUCT_TYPE; member <<= 1) {
    if ((typeMask & member) == 0) continue;
    const int shift = kConditionBits * BitIndex(member);
    conditionMask = (conditionMask & ~(kConditionField << shift)) | (ULONGLONG{condition} << shift);
  }
  return conditionMask;
}

BOOL VerifyVersionInfoW(LPOSVERSIONINFOEXW versionInformation, DWORD typeMask, DWORDLONG conditionMask) {
  if (versionInformation == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // Nothing to compare is a bad argument list (as under Wine), not a bad parameter.
  if (typeMask == 0 || conditionMask == 0) return Fail(ERROR_BAD_ARGUMENTS);
  if (versionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW) || (typeMask & ~kSupportedMembers) != 0) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  for (DWORD member = 1; member <= VER_PRODUCT_TYPE; member <<= 1) {
    const BYTE condition = ConditionOf(conditionMask, member);
    if ((typeMask & member) != 0 && (condition < VER_EQUAL || condition > VER_LESS_EQUAL)) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
  }
  zzplatform::SystemVersion system;
  if (!zzplatform::ReadSystemVersion(system)) return Fail(ERROR_INVALID_DATA);
  const zzplatform::SystemVersion seen = zzplatform::ApparentVersion(system);
  bool satisfied = SatisfiesRankedMembers(typeMask, conditionMask, seen, *versionInformation);
  for (DWORD member = 1; member <= VER_PRODUCT_TYPE; member <<= 1) {
    if ((typeMask & member) == 0 || IsRanked(member)) continue;
    const MemberValues values = ValuesOf(member, seen, *versionInformation);
    satisfied = satisfied && Satisfies(Compare(values.system, values.wanted), ConditionOf(conditionMask, member));
  }
  return satisfied ? TRUE : Fail(ERROR_OLD_WIN_VERSION);
}
