#include "saveas/GCPTSaveAsProperties.h"

#include <new>

#include "core/errors/GException.h"
#include "saveas/GCPTZozurirorLookups.h"
#include "settings/GPrefMemoryModule.h"

GCPTSaveAsProperties::GCPTSaveAsProperties(const GString& zozurirorName)
    : fZozurirorName(zozurirorName), fSettings(std::make_unique<GPrefMemoryModule>()) {
  // Choosing a Zozuriror in the dialog must not fail: whatever goes wrong leaves it unloaded, and the export
  // then reports that its PDF setting cannot be retrieved.
  try {
    LoadZozuriror(fZozurirorName, fPrinterFile, *fSettings, fZozurirorVersion);
    return;
  } catch (const GException&) {
  } catch (const std::bad_alloc&) {
  }
  fPrinterFile.Clear();
  fSettings = std::make_unique<GPrefMemoryModule>();
  fZozurirorVersion = 0;
}

GCPTSaveAsProperties::GCPTSaveAsProperties(const GCPTSaveAsProperties& other)
    : fZozurirorName(other.fZozurirorName),
      fPrinterFile(other.fPrinterFile),
      fSettings(std::make_unique<GPrefMemoryModule>()),
      fPageRangeFlag(other.fPageRangeFlag),
      fPageRange(other.fPageRange),
      fZozurirorVersion(other.fZozurirorVersion) {
  fSettings->CopyFrom(*other.fSettings);
}

GCPTSaveAsProperties& GCPTSaveAsProperties::operator=(const GCPTSaveAsProperties& other) {
  if (this != &other) *this = GCPTSaveAsProperties(other);
  return *this;
}

GCPTSaveAsProperties::GCPTSaveAsProperties(GCPTSaveAsProperties&& other) = default;

GCPTSaveAsProperties& GCPTSaveAsProperties::operator=(GCPTSaveAsProperties&& other) = default;

GCPTSaveAsProperties::~GCPTSaveAsProperties() = default;

GSettingsInterface& GCPTSaveAsProperties::GetPluginSettings() { return *fSettings; }

const GSettingsInterface& GCPTSaveAsProperties::GetPluginSettings() const { return *fSettings; }

void GCPTSaveAsProperties::SetPageRange(const GString& text) {
  fPageRangeFlag = 1;
  fPageRange = text;
}
