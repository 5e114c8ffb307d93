#include "zozuriror/system/windows/GRegistryValues.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/text/GWideText.h"

namespace {

// The type and bytes of a value of at most maxBytes bytes; false when it cannot be read.
bool ReadValue(LPCWSTR key, LPCWSTR valueName, uint32_t maxBytes, DWORD& type, std::vector<BYTE>& data) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  data.resize(maxBytes);
  DWORD size = maxBytes;
  const LSTATUS status = RegQueryValueExW(opened, valueName, nullptr, &type, data.data(), &size);
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS) return false;
  data.resize(size);
  return true;
}

}  // namespace

bool ReadRegistryNumber(LPCWSTR key, LPCWSTR valueName, uint32_t& number) {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  if (!ReadValue(key, valueName, sizeof(DWORD), type, data) || type != REG_DWORD || data.size() != sizeof(DWORD)) {
    return false;
  }
  std::memcpy(&number, data.data(), sizeof(DWORD));
  return true;
}

bool ReadRegistryText(LPCWSTR key, LPCWSTR valueName, uint32_t maxBytes, GString& text) {
  text.Clear();
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  return ReadValue(key, valueName, maxBytes, type, data) &&
         DecodeRegistryText(type, data.data(), static_cast<DWORD>(data.size()), text);
}

bool DecodeRegistryText(DWORD type, const BYTE* data, DWORD size, GString& text) {
  text.Clear();
  if (type != REG_SZ) return false;
  std::u16string units(size / sizeof(char16_t), u'\0');
  if (!units.empty()) std::memcpy(&units[0], data, units.size() * sizeof(char16_t));
  if (!units.empty() && units.back() == u'\0') units.pop_back();
  text = GFromWide(units);
  return true;
}
