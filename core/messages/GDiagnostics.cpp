#include "core/messages/GDiagnostics.h"

#include <algorithm>
#include <vector>

#include "core/memory/GCriticalSection.h"

namespace {

struct Listeners {
  GCriticalSection lock;
  std::vector<GDiagnosticListener*> registered;
};

Listeners& GetListeners() {
  static Listeners listeners;
  return listeners;
}

}  // namespace

void AddDiagnosticListener(GDiagnosticListener* listener) {
  Listeners& listeners = GetListeners();
  const GCriticalSectionLock hold(listeners.lock);
  if (std::find(listeners.registered.begin(), listeners.registered.end(), listener) == listeners.registered.end()) {
    listeners.registered.push_back(listener);
  }
}

void RemoveDiagnosticListener(GDiagnosticListener* listener) {
  Listeners& listeners = GetListeners();
  const GCriticalSectionLock hold(listeners.lock);
  listeners.registered.erase(std::remove(listeners.registered.begin(), listeners.registered.end(), listener),
                             listeners.registered.end());
}

void SendDiagnostic(int32_t level, const GString& context, const GString& text) {
  Listeners& listeners = GetListeners();
  const GCriticalSectionLock hold(listeners.lock);
  for (GDiagnosticListener* listener : listeners.registered) listener->OnDiagnostic(level, context, text);
}
