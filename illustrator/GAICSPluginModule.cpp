#include "illustrator/GAICSPluginModule.h"

#include <exception>

#include "core/errors/GException.h"
#include "export/GExportFailureReport.h"

namespace {

int gStartDepth = 0;            // module starts under way, one inside the other
bool gFailureReported = false;  // the failure that ends the starts under way has reached the user

// Tells the user about the exception being handled.
void ReportCurrentFailure() {
  try {
    throw;
  } catch (const GException& failure) {
    ReportExportFailure(failure);
  } catch (const std::exception& failure) {
    ReportExportFailure(failure);
  } catch (...) {
    // Not ours: there is no text to show.
  }
}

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
  ++gStartDepth;
  size_t started = 0;
  try {
    for (; started < fPartCount; ++started) fParts[started].start();
    if (first && fFirstStart) fFirstStart();
  } catch (...) {
    if (!gFailureReported) ReportCurrentFailure();
    gFailureReported = true;
    StopParts(started);
    fStarts.CancelStart();
    if (--gStartDepth == 0) gFailureReported = false;
    throw;
  }
  --gStartDepth;
}

void GAICSPluginModule::Stop() {
  if (fStarts.GetCount() == 0) return;
  if (fStarts.Stop() && fLastStop) RunStopStep(fLastStop);
  StopParts(fPartCount);
}

void GAICSPluginModule::StopParts(size_t count) const {
  for (size_t i = count; i-- > 0;) RunStopStep(fParts[i].stop);
}
