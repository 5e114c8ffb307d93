// The registry on POSIX: read-only, made of the keys the framework reads, under HKEY_LOCAL_MACHINE, and the
// keys above them. The values are made when they are read: the version values from the system the layer
// plays (SystemVersion.h), the processor's name from /proc/cpuinfo. Names of keys and values compare
// ignoring letter case, as in Windows' registry.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinError.h"
#include "platform/WinReg.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/kernel/HandleTable.h"
#include "platform/posix/system/ProcessorInfo.h"
#include "platform/posix/system/SystemVersion.h"

namespace {

constexpr std::u16string_view kVersionKey = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr std::u16string_view kProcessorKey = u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
constexpr std::u16string_view kKnownKeys[] = {kVersionKey, kProcessorKey};
// The predefined keys are the sign-extended values 0x80000000 to 0x80000006.
constexpr ULONG_PTR kFirstPredefinedKey = static_cast<ULONG_PTR>(static_cast<LONG_PTR>(LONG(0x80000000)));
constexpr ULONG_PTR kLastPredefinedKey = kFirstPredefinedKey + 6;
constexpr REGSAM kReadRights = KEY_READ | KEY_WOW64_64KEY | KEY_WOW64_32KEY;

// Where a key stands: below HKEY_LOCAL_MACHINE (the only predefined key that holds anything) or not, and its
// path from there ("" for the predefined key itself).
struct KeyPlace {
  bool machine = false;
  std::u16string path;
};

class RegistryKey : public zzplatform::HandleObject {
 public:
  explicit RegistryKey(KeyPlace place) : fPlace(std::move(place)) {}
  const KeyPlace& Place() const { return fPlace; }

 private:
  KeyPlace fPlace;
};

struct RegistryValue {
  std::u16string_view name;
  DWORD type;
  std::vector<BYTE> data;
};

char16_t FoldAscii(char16_t unit) { return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit; }

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldAscii(x) == FoldAscii(y); });
}

// A known key, or a key above one: a leading part of its path that ends where a name ends.
bool IsKnownKey(std::u16string_view path) {
  return path.empty() || std::any_of(std::begin(kKnownKeys), std::end(kKnownKeys), [path](std::u16string_view key) {
           return path.size() <= key.size() && EqualIgnoringCase(path, key.substr(0, path.size())) &&
                  (path.size() == key.size() || key[path.size()] == u'\\');
         });
}

bool IsPredefined(HKEY key) {
  const auto value = reinterpret_cast<ULONG_PTR>(key);
  return value >= kFirstPredefinedKey && value <= kLastPredefinedKey;
}

bool FindPlace(HKEY key, KeyPlace& place) {
  if (IsPredefined(key)) {
    place = KeyPlace{key == HKEY_LOCAL_MACHINE, u""};
    return true;
  }
  const auto object = std::dynamic_pointer_cast<RegistryKey>(zzplatform::LookUpHandle(key));
  if (object == nullptr) return false;
  place = object->Place();
  return true;
}

RegistryValue TextValue(std::u16string_view name, const std::string& text) {
  const std::u16string units = zzplatform::ToUtf16(text) + u'\0';
  std::vector<BYTE> data(units.size() * sizeof(char16_t));
  std::memcpy(data.data(), units.data(), data.size());
  return {name, REG_SZ, std::move(data)};
}

RegistryValue NumberValue(std::u16string_view name, DWORD number) {
  std::vector<BYTE> data(sizeof(DWORD));
  std::memcpy(data.data(), &number, sizeof(DWORD));
  return {name, REG_DWORD, std::move(data)};
}

std::vector<RegistryValue> ValuesOf(const KeyPlace& place) {
  std::vector<RegistryValue> values;
  if (!place.machine) return values;
  if (EqualIgnoringCase(place.path, kVersionKey)) {
    zzplatform::SystemVersion system;
    if (!zzplatform::ReadSystemVersion(system)) return values;
    values.push_back(TextValue(u"CurrentBuildNumber", std::to_string(system.build)));
    // Windows 10 brought the version numbers as values of their own.
    if (system.major >= 10) {
      values.push_back(NumberValue(u"CurrentMajorVersionNumber", system.major));
      values.push_back(NumberValue(u"CurrentMinorVersionNumber", system.minor));
    }
  } else if (EqualIgnoringCase(place.path, kProcessorKey)) {
    const std::string name = zzplatform::ReadProcessorInfo().name;
    if (!name.empty()) values.push_back(TextValue(u"ProcessorNameString", name));
  }
  return values;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
  if (result == nullptr || options != 0) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if ((desired & ~kReadRights) != 0) return ERROR_ACCESS_DENIED;
  KeyPlace place;
  if (!FindPlace(key, place)) return ERROR_INVALID_HANDLE;
  if (subKey != nullptr && *subKey != u'\0') {
    if (!place.path.empty()) place.path += u'\\';
    place.path += subKey;
  }
  if (!place.machine || !IsKnownKey(place.path)) return ERROR_FILE_NOT_FOUND;
  *result = static_cast<HKEY>(zzplatform::AddHandle(std::make_shared<RegistryKey>(std::move(place))));
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize) {
  if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) return ERROR_INVALID_PARAMETER;
  KeyPlace place;
  if (!FindPlace(key, place)) return ERROR_INVALID_HANDLE;
  const std::u16string_view name = valueName != nullptr ? valueName : u"";
  const std::vector<RegistryValue> values = ValuesOf(place);
  const auto value = std::find_if(values.begin(), values.end(),
                                  [name](const RegistryValue& candidate) { return EqualIgnoringCase(candidate.name, name); });
  if (value == values.end()) return ERROR_FILE_NOT_FOUND;
  if (type != nullptr) *type = value->type;
  const DWORD size = static_cast<DWORD>(value->data.size());
  if (data != nullptr && *dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  if (data != nullptr) std::memcpy(data, value->data.data(), size);
  if (dataSize != nullptr) *dataSize = size;
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  if (IsPredefined(key)) return ERROR_SUCCESS;
  const auto isKey = [](const zzplatform::HandleObject& object) {
    return dynamic_cast<const RegistryKey*>(&object) != nullptr;
  };
  return zzplatform::RemoveHandle(key, isKey) != nullptr ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
