#include "illustrator/GAICSPluginModule.h"

namespace {

// Runs one step of a stop; a failure ends only that step.
void RunStopStep(void (*step)()) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

void GAICSPluginModule::Start() {
  const bool first = fStarts.Start();
  size_t started = 0;
  try {
    for (; started < fPartCount; ++started) fParts[started].start();
    if (first && fFirstStart) fFirstStart();
  } catch (...) {
    StopParts(started);
    fStarts.CancelStart();
    throw;
  }
}

void GAICSPluginModule::Stop() {
  if (fStarts.GetCount() == 0) return;
  if (fStarts.Stop() && fLastStop) RunStopStep(fLastStop);
  StopParts(fPartCount);
}

void GAICSPluginModule::StopParts(size_t count) const {
  for (size_t i = count; i-- > 0;) RunStopStep(fParts[i].stop);
}
