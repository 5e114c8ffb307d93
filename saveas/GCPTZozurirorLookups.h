// The Zozuriror look-ups of the export and its dialog. Each opens the Zozuriror registry, does its one task
// and closes it again; an empty name answers false at once. The hand-off of the job is GCPTZozurirorHandOff.h. The registry's and the file system's errors
// reach the caller as their exceptions.
#pragma once

#include <cstdint>

#include "core/files/GPathName.h"
#include "core/memory/GArray.h"
#include "core/text/GString.h"
#include "export/GZozurirorPackage.h"
#include "zozuriror/ipc/GZozurirorJob.h"
#include "zozuriror/registry/GZozurirorRecord.h"
#include "zozuriror/registry/GZozurirorRegistryModule.h"

class GPrefModule;

// A Zozuriror offered to the plug-in: its name and its display name as GetZozurirorDisplayName gives it.
struct GPluginZozuriror {
  GString Name;
  GString DisplayName;
};

// Appends the Zozurirors offered to the plug-in (IsPlugin), in registry order, from one read of the registry;
// true when it appended any. registryDamaged tells whether the registry file was damaged, so that some may be
// missing (IsZozurirorRegistryDamaged). A wait for the registry's lock ends after lockWaitMilliseconds (then
// 40092 is thrown).
bool ListPluginZozurirors(GArray<GPluginZozuriror>& zozurirors, bool& registryDamaged,
                          uint32_t lockWaitMilliseconds = GZozurirorRegistryModule::kLockWaitMilliseconds);
// What one read of the registry tells of the Zozurirors offered to the plug-in: their names and records, in
// registry order, the readable entries that are not offered, and whether the file was damaged, so that an
// entry missing from it may only be unreadable now.
struct GPluginZozurirorRecords {
  GArray<GString> Names;
  GArray<GZozurirorRecord> Records;  // of Names, in the same order
  GArray<GString> NotOffered;
  bool RegistryDamaged = false;
};
// Fills out from one open and one parse of the registry. A wait for the
// registry's lock ends after lockWaitMilliseconds (then 40092 is thrown).
void ReadPluginZozurirorRecords(GPluginZozurirorRecords& out,
                                uint32_t lockWaitMilliseconds = GZozurirorRegistryModule::kLockWaitMilliseconds);
// The same, their names only.
bool ListPluginZozurirors(GArray<GString>& names,
                          uint32_t lockWaitMilliseconds = GZozurirorRegistryModule::kLockWaitMilliseconds);
// out = the record's display name, or the name when that is empty.
bool GetZozurirorDisplayName(const GString& name, GString& out);
// out = the name of the Zozuriror's folder in the application's settings cache.
bool GetZozurirorSettingsFolder(const GString& name, GString& out);
// Takes the Zozuriror off the plug-in's list (IsPlugin false) in the registry.
bool RemoveZozurirorFromPlugin(const GString& name);
// The name a list shows for the Zozuriror (GetZozurirorDisplayName); its name when the registry cannot tell.
GString GetShownZozurirorName(const GString& name);
// Extracts the printer file of the Zozuriror's package; false when the Zozuriror is not found or its package
// holds none. A wait for the registry's lock ends after lockWaitMilliseconds (then 40092 is thrown). A
// temporary folder that takes no extraction throws 30060028, naming the Zozuriror by its display name, with
// the file system's error.
bool CheckZozurirorPrinterFile(const GString& name, GExtractedPrinterFile& printerFile,
                               uint32_t lockWaitMilliseconds = GZozurirorRegistryModule::kLockWaitMilliseconds);
// As CheckZozurirorPrinterFile, with the Zozuriror's record read already.
bool ExtractZozurirorPrinterFile(const GString& name, const GZozurirorRecord& record,
                                 GExtractedPrinterFile& printerFile);
// Extracts the Zozuriror's printer file and copies the settings of its package into settings; version = the
// version of its application (0 when not found). True only when the package held both.
bool LoadZozuriror(const GString& name, GExtractedPrinterFile& printerFile, GPrefModule& settings,
                   int32_t& version);
