// What /proc/cpuinfo says of the machine's first processor, which the platform's registry reports.
#pragma once

#include <fstream>
#include <string>

// The "model name" of the first processor; empty where the kernel gives none.
inline std::string FirstProcessorModelName() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string name;
  for (std::string line; std::getline(cpuinfo, line) && !line.empty();) {
    if (line.rfind("model name", 0) == 0) name = line.substr(line.find(':') + 2);
  }
  return name;
}
