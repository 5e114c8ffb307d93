// GAICSPluginModule: a counted module of the plug-in, made of the modules it depends on (its parts, each
// counted by itself) and its own work. Every start starts every part, in order, so that each part counts
// every start of the plug-in; only the first start does the module's own work, after its parts, and only
// the last stop undoes it, before its parts stop in the reverse order. A stop of a module that is not started
// does nothing at all, so it never stops a part that somebody else started.
//
// A start that fails is undone: the parts it started are stopped again and its count is taken back, so that
// nothing stays half-started. The exception then goes on to the caller, which decides how the user learns of
// it: a start-up fails before the plug-in's presenter is up as often as after it.
//
// Modules run on the running framework and are used from the host's thread only.
#pragma once

#include <cstddef>

#include "core/memory/GCountedModule.h"
#include "core/memory/GNonCopyable.h"

// A part of a module: the counted start and stop of another module.
struct GAICSModulePart {
  void (*start)();
  void (*stop)();
};

class GAICSPluginModule : private GNonCopyable {
 public:
  // firstStart and lastStop are the module's own work; either may be null.
  template <size_t N>
  constexpr GAICSPluginModule(const GAICSModulePart (&parts)[N], void (*firstStart)(), void (*lastStop)())
      : fParts(parts), fPartCount(N), fFirstStart(firstStart), fLastStop(lastStop) {}
  constexpr GAICSPluginModule(void (*firstStart)(), void (*lastStop)())
      : fFirstStart(firstStart), fLastStop(lastStop) {}

  void Start();
  // Every step of the stop runs; one that fails does not keep the others from running, and nobody is told,
  // since the plug-in's user interface is going away.
  void Stop();
  int GetStartCount() const { return fStarts.GetCount(); }

 private:
  // Stops the first `count` parts, in the reverse order.
  void StopParts(size_t count) const;

  const GAICSModulePart* fParts = nullptr;
  size_t fPartCount = 0;
  void (*fFirstStart)() = nullptr;
  void (*fLastStop)() = nullptr;
  GModuleCount fStarts;
};
