// The machine's first processor as /proc/cpuinfo describes it, for the registry's processor key and the
// system information.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace zzplatform {

struct ProcessorInfo {
  std::string name;  // "model name", empty where the kernel gives none
  WORD family = 0;   // "cpu family"
  WORD model = 0;    // "model"
  WORD stepping = 0;
};

ProcessorInfo ReadProcessorInfo();

}  // namespace zzplatform
