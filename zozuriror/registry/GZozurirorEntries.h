// The entries of the Zozuriror registry as the plug-in reads them. The registry is the section
// "PrinterProcessorRegistry" of a prefs file: each key is one Zozuriror, its value a dictionary block
// (settings/GDictText.h) of items such as "ActorName", "ApplicationPath" or "IsPlugin". A value that is no
// dictionary block makes its entry unreadable, and every registry operation skips it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/memory/GHashTable.h"
#include "core/text/GBuffer.h"
#include "core/text/GString.h"
#include "settings/GSettingsTables.h"
#include "zozuriror/registry/GZozurirorRecord.h"

class GPrefModule;

constexpr char kZozurirorRegistrySection[] = "PrinterProcessorRegistry";

// One readable entry: its key and its items.
struct GZozurirorEntry {
  GBuffer fKey;
  GDictionary fItems{kSettingsTableSize};
};

// GZozurirorEntries: the readable entries of a registry module, in the order the module lists its keys, each
// parsed once. An index by the texts an entry answers to (its key and its "ActorName") finds the first entry
// that answers to a name without walking the others.
class GZozurirorEntries {
 public:
  explicit GZozurirorEntries(const GPrefModule& registry);

  const std::vector<GZozurirorEntry>& GetEntries() const { return fEntries; }
  // The first entry whose key or "ActorName" is the name (exact text); null when there is none.
  const GZozurirorEntry* Find(const GString& name) const;

 private:
  // Makes text find the entry at index unless an earlier entry answers to it already.
  void Index(const GString& text, int32_t index);

  std::vector<GZozurirorEntry> fEntries;
  GHashTable<GString, int32_t> fFirstAnswering;
};

// Reads the text of an entry into items (emptied first); false when it is no dictionary block.
bool ReadZozurirorEntry(const GString& text, GDictionary& items);
// The name an entry is listed under: its "ActorName", else its key.
GString GetListedName(const GZozurirorEntry& entry);
// Fills the record from an entry's items: the three paths from their texts (empty when absent), the two texts
// when present (else the fields stay as they are), "IsVirtualPrinter" and "IsPlugin" true only for the text
// "true", "IsActive" true for "true" and when absent.
void FillZozurirorRecord(const GDictionary& items, GZozurirorRecord& record);
// What a list shows of an entry without a record: IsPlugin as FillZozurirorRecord reads it, and the
// "ZozurirorName" text (empty when absent).
bool ReadZozurirorPluginFlag(const GDictionary& items);
GString ReadZozurirorName(const GDictionary& items);
// Writes into items what the record holds differently from what FillZozurirorRecord reads from them (paths as
// their internal text, flags as "true" or "false"); every other item keeps its text. "ActorName" is not part
// of the record and stays. Answers whether any item changed.
bool StoreZozurirorRecordChanges(const GZozurirorRecord& record, GDictionary& items);
