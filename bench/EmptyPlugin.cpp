// A plug-in module that does nothing: the floor of the Startup-to-Shutdown case (StartupBench.cpp). Its
// entry answers every message with no error and touches nothing of the host's.
#include "illustrator/AIHostInterface.h"

extern "C" __attribute__((visibility("default"))) HostError PluginMain(const char*, const char*, void*) {
  return kHostNoError;
}
