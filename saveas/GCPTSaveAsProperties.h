// GCPTSaveAsProperties: what one export needs of the chosen Zozuriror, gathered by the export dialog: the
// Zozuriror's registry key, its printer file (the PDF preset of its package, extracted into a folder of its
// own that goes when the last copy of the properties ends), its settings (the package's
// "Project/Project.prefs" in a module the properties own; the dialog reads and writes them through the
// plug-in settings accessors of GPluginSettings.h), its version and the pages to export. A copy gets a
// settings module of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "core/files/GPathName.h"
#include "core/text/GString.h"
#include "export/GZozurirorPackage.h"

class GPrefMemoryModule;
class GSettingsInterface;

class GCPTSaveAsProperties {
 public:
  // Loads the Zozuriror (LoadZozuriror). One that cannot be loaded, for any reason, leaves the printer file
  // and the settings empty and the version 0; nothing is thrown.
  explicit GCPTSaveAsProperties(const GString& zozurirorName);
  GCPTSaveAsProperties(const GCPTSaveAsProperties& other);
  GCPTSaveAsProperties& operator=(const GCPTSaveAsProperties& other);
  GCPTSaveAsProperties(GCPTSaveAsProperties&& other);
  GCPTSaveAsProperties& operator=(GCPTSaveAsProperties&& other);
  ~GCPTSaveAsProperties();

  const GString& GetZozurirorName() const { return fZozurirorName; }
  // Empty when the Zozuriror could not be loaded.
  const GPathName& GetPrinterFile() const { return fPrinterFile.GetPathName(); }
  // The Zozuriror's "PluginSettings" (and the rest of its settings).
  GSettingsInterface& GetPluginSettings();
  const GSettingsInterface& GetPluginSettings() const;

  // 0: all pages; 1: the range of GetPageRange.
  int32_t GetPageRangeFlag() const { return fPageRangeFlag; }
  const GString& GetPageRange() const { return fPageRange; }
  // Exports the pages of the text (flag 1).
  void SetPageRange(const GString& text);

  // The version of the Zozuriror's application; 0 when the Zozuriror was not found.
  int32_t GetZozurirorVersion() const { return fZozurirorVersion; }

 private:
  GString fZozurirorName;
  GExtractedPrinterFile fPrinterFile;
  std::unique_ptr<GPrefMemoryModule> fSettings;
  int32_t fPageRangeFlag = 0;
  GString fPageRange;
  int32_t fZozurirorVersion = 0;
};
