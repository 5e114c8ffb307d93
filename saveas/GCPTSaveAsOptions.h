// GCPTSaveAsOptions: the host's table of the export dialog's features (the keys of GCSPUDialogOption): which
// of them the host offers. The host fills it; a feature it does not name is off.
#pragma once

#include <cstdint>

#include "core/memory/GHashTable.h"
#include "saveas/GCSPUExportDialogTool.h"

class GCPTSaveAsOptions {
 public:
  GCPTSaveAsOptions();

  void SetOption(int32_t key, bool enabled);
  bool IsOptionEnabled(int32_t key) const;

 private:
  GHashTable<int32_t, bool> fOptions;
};
