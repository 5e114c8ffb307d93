// The framework's diagnostics: reports of failures that the user is not shown (an archive that cannot be
// read, a call of a library that failed), each with the name of the operation as its context and a level.
// They go to the listeners registered in the process, in the order of registration; with no listener they
// are dropped. The plug-in registers none; a log or a test may.
#pragma once

#include <cstdint>

#include "core/text/GString.h"

// The level of a failure that the operation answered for (with false, an empty result).
constexpr int32_t kDiagnosticFailure = -2;

class GDiagnosticListener {
 public:
  virtual ~GDiagnosticListener() = default;
  // Called on the thread that sends the diagnostic; must not add or remove listeners.
  virtual void OnDiagnostic(int32_t level, const GString& context, const GString& text) = 0;
};

// A listener stays registered until it is removed; adding one twice registers it once.
void AddDiagnosticListener(GDiagnosticListener* listener);
void RemoveDiagnosticListener(GDiagnosticListener* listener);

void SendDiagnostic(int32_t level, const GString& context, const GString& text);
