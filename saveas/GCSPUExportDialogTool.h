// GCSPUExportDialogTool: what the export dialog asks of the export it belongs to: the Zozurirors that the
// plug-in offers (by their registry keys), the host's table of dialog features, and the save-as tool of the
// one export (the chosen Zozuriror's plug-in settings, the page range, the export itself). The save-as tool
// of the export command implements it; the dialog owns nothing of it.
#pragma once
#include <cstdint>

#include "core/memory/GArray.h"
#include "core/text/GString.h"

class GSettingsInterface;

// The host's dialog features (keys of the option table); a feature the host does not name is off.
enum GCSPUDialogOption : int32_t {
  kOptionSlugArea = 0,
  kOptionPrintSpreads = 1,
  kOptionBleedMark = 2,
  kOptionMarkWeight = 3,
  kOptionIncludeFilePackage = 4,
  kOptionPageRange = 5,
};

// How an export that the dialog ran ended: whether the dialog has done its part or the user corrects it there.
enum class GCSPUExportOutcome : int32_t {
  kDone,              // exported and handed over, or cancelled
  kFailed,            // the user was told why; nothing in the dialog mends it
  kPageRangeRefused,  // the document does not have the pages asked for; the user was told so
};

class GCSPUExportDialogTool {
 public:
  virtual ~GCSPUExportDialogTool() = default;

  virtual bool IsOptionEnabled(int32_t key) const = 0;

  // The registry keys of the Zozurirors offered to the plug-in, in registry order; false when there is none.
  virtual bool ListPluginZozurirors(GArray<GString>& names) = 0;
  // Whether the registry file that the last ListPluginZozurirors read was damaged, so that some Zozurirors
  // may be missing from its list; file = the file's path as the user reads it.
  virtual bool IsListedRegistryDamaged(GString& file) const = 0;
  // False when the Zozuriror's record cannot be read.
  virtual bool GetZozurirorDisplayName(const GString& name, GString& out) = 0;
  virtual bool GetZozurirorSettingsFolder(const GString& name, GString& out) = 0;
  // Takes the Zozuriror off the plug-in's list; false when the registry refuses.
  virtual bool RemoveZozurirorFromPlugin(const GString& name) = 0;

  // Loads the Zozuriror for the export; its plug-in settings are then those of GetPluginSettings.
  virtual void SelectZozuriror(const GString& name) = 0;
  virtual GSettingsInterface& GetPluginSettings() = 0;
  // The pages to export: all unless a range is set.
  virtual void SetPageRange(const GString& text) = 0;
  // Runs the export with the chosen Zozuriror and settings, to its end and its messages, and tells how it ended.
  virtual GCSPUExportOutcome SaveAs() = 0;
};
