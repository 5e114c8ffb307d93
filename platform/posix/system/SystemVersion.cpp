#include "platform/posix/system/SystemVersion.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/WinVersion.h"

namespace zzplatform {
namespace {

struct ProductTypeName {
  const char* name;
  BYTE type;
};

constexpr ProductTypeName kProductTypes[] = {
    {"workstation", VER_NT_WORKSTATION},
    {"server", VER_NT_SERVER},
    {"domaincontroller", VER_NT_DOMAIN_CONTROLLER},
};

// At most this many digits keep a number within a DWORD.
constexpr size_t kMostDigits = 9;

// "<major>.<minor>.<build>": three decimal numbers and nothing else.
bool ParseVersionNumbers(const std::string& text, SystemVersion& version) {
  std::vector<DWORD> numbers;
  std::istringstream parts(text);
  for (std::string part; std::getline(parts, part, '.');) {
    if (part.empty() || part.size() > kMostDigits || part.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    numbers.push_back(static_cast<DWORD>(std::stoul(part)));
  }
  if (numbers.size() != 3 || text.back() == '.') return false;
  version.major = numbers[0];
  version.minor = numbers[1];
  version.build = numbers[2];
  return true;
}

bool ParseWord(const std::string& word, SystemVersion& version) {
  if (word == "unmanifested") {
    version.manifested = false;
    return true;
  }
  for (const ProductTypeName& product : kProductTypes) {
    if (word == product.name) {
      version.productType = product.type;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ReadSystemVersion(SystemVersion& version) {
  version = SystemVersion();
  const char* text = std::getenv("ZZ_WINDOWS_VERSION");
  if (text == nullptr || *text == '\0') return true;
  std::istringstream words(text);
  std::string numbers;
  if (!(words >> numbers) || !ParseVersionNumbers(numbers, version)) return false;
  for (std::string word; words >> word;) {
    if (!ParseWord(word, version)) return false;
  }
  return true;
}

SystemVersion ApparentVersion(const SystemVersion& version) {
  SystemVersion apparent = version;
  const bool fromWindows8 = version.major > 6 || (version.major == 6 && version.minor >= 2);
  if (!version.manifested && fromWindows8) {
    apparent.major = 6;
    apparent.minor = 2;
    apparent.build = 9200;
  }
  return apparent;
}

}  // namespace zzplatform
