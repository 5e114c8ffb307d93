#include "platform/posix/system/ProcessorInfo.h"

#include <cstdlib>
#include <fstream>

namespace zzplatform {
namespace {

// The key and the value of a "key<tabs>: value" line of /proc/cpuinfo; false for a line without a colon.
bool SplitLine(const std::string& line, std::string& key, std::string& value) {
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  key = line.substr(0, colon);
  key.erase(key.find_last_not_of(" \t") + 1);
  const size_t start = line.find_first_not_of(' ', colon + 1);
  value = start == std::string::npos ? "" : line.substr(start);
  return true;
}

WORD WordOf(const std::string& text) { return static_cast<WORD>(std::strtoul(text.c_str(), nullptr, 10)); }

}  // namespace

ProcessorInfo ReadProcessorInfo() {
  ProcessorInfo processor;
  std::ifstream cpuinfo("/proc/cpuinfo");
  // The first processor's block ends at the first empty line.
  for (std::string line; std::getline(cpuinfo, line) && !line.empty();) {
    std::string key;
    std::string value;
    if (!SplitLine(line, key, value)) continue;
    if (key == "model name") {
      processor.name = value;
    } else if (key == "cpu family") {
      processor.family = WordOf(value);
    } else if (key == "model") {
      processor.model = WordOf(value);
    } else if (key == "stepping") {
      processor.stepping = WordOf(value);
    }
  }
  return processor;
}

}  // namespace zzplatform
