// The Zozuriror registry: the Zozurirors that the Zozuriror application publishes in the prefs file
// "TalvaroPrinterProcessor.prefs" (in "Printer Processor" below the user's Talvaro prefs folder), which it
// shares with the plug-in. Each task opens the registry, reads or updates it and deletes the module; entries
// are created by the application only (GZozurirorEntries.h has the format). Errors of the preference store
// reach the caller as its exceptions.
//
// The application keeps its Zozurirors' files below its cache folder "<user application data>/Talvaro/
// Zozuriror/Cache": an application path below "Cache/<version>/" tells the Zozuriror's version, a context
// file below "Cache/Settings/<name>/" the name of its settings.
#pragma once

#include <cstdint>
#include <memory>

#include "core/files/GPathName.h"
#include "core/memory/GArray.h"
#include "core/text/GString.h"
#include "settings/GPrefModule.h"
#include "zozuriror/registry/GZozurirorRecord.h"
#include "zozuriror/registry/GZozurirorRegistryModule.h"

// The registry file.
GPathName GetZozurirorRegistryPath();
// The application's cache folder and its settings cache folder ("Cache/Settings").
GPathName GetZozurirorCacheFolder();
GPathName GetZozurirorSettingsCacheFolder();

// A new module over the registry file (a GZozurirorRegistryModule), its folder created when missing; a
// missing file reads as an empty registry. A wait for the file's lock ends after lockWaitMilliseconds.
std::unique_ptr<GZozurirorRegistryModule> OpenZozurirorRegistry(
    uint32_t lockWaitMilliseconds = GZozurirorRegistryModule::kLockWaitMilliseconds);

// Whether the registry's file was damaged (cut short, overwritten, empty) when the module read it: the module
// holds the entries read before the damage, and others may be missing. A missing file is no damage. Any
// write of the registry keeps the entries that could be read and a copy of the damaged file beside it
// (GPrefSharedFileModule.h).
bool IsZozurirorRegistryDamaged(const GPrefModule& registry);

// Fills the record from the first readable entry whose key or "ActorName" is the name; false when there is
// none (the record is left alone).
bool FindZozuriror(GPrefModule& registry, const GString& name, GZozurirorRecord& record);
// Appends the name of every readable entry (its "ActorName", else its key), whatever its flags; true when it
// appended any. Together with FindZozuriror for each name, a task parses each entry once when the registry is
// a GZozurirorRegistryModule.
bool ListZozurirorNames(GPrefModule& registry, GArray<GString>& names);
// One Zozuriror of a list: the name ListZozurirorNames lists and, of the entry that FindZozuriror finds for
// that name, the record's IsPlugin and ZozurirorName.
struct GZozurirorListItem {
  GString Name;
  GString ZozurirorName;
  bool IsPlugin = false;
};
// Appends an item for each name that ListZozurirorNames appends, in the same order, reading only those two
// items of the entries (no record is filled); true when it appended any.
bool ListZozurirors(GPrefModule& registry, GArray<GZozurirorListItem>& items);
// Changes the first entry that FindZozuriror finds for the name: the items whose values differ from the
// record are written, every other item keeps its text, and the registry is saved (a registry module merges
// the change into the entry as the file holds it then). False when no entry answers to the name; entries are
// never created here.
bool UpdateZozuriror(GPrefModule& registry, const GString& name, const GZozurirorRecord& record);

// The first folder of the record's application path below the cache folder, read as a decimal number; 0 when
// the path does not lie below that folder or the name is not a number.
int32_t GetZozurirorVersion(const GZozurirorRecord& record);
// The first folder of the record's context file below the settings cache folder; false with an empty name
// when the path is empty or does not lie below that folder.
bool GetZozurirorSettingsName(const GZozurirorRecord& record, GString& name);
