#include "saveas/GCPTSaveAsOptions.h"

namespace {

constexpr int32_t kOptionTableSize = 5;

}  // namespace

GCPTSaveAsOptions::GCPTSaveAsOptions() : fOptions(kOptionTableSize) {}

void GCPTSaveAsOptions::SetOption(int32_t key, bool enabled) { fOptions.Set(key, enabled); }

bool GCPTSaveAsOptions::IsOptionEnabled(int32_t key) const {
  const bool* enabled = fOptions.Lookup(key);
  return enabled != nullptr && *enabled;
}
