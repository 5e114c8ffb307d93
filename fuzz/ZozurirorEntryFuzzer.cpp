// Fuzz target for the Zozuriror registry's entries, which the Zozuriror application writes: the input is the
// text of one entry (UTF-8) in a registry beside a well-formed entry. Reading, listing, finding, the derived
// values and an update may not throw; a readable entry is found under the name it is listed under, and an
// update that turns its "IsPlugin" around changes that item only.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "SettingsTableChecks.h"
#include "core/encodings/GSharedEncodings.h"
#include "settings/GDictText.h"
#include "settings/GPrefMemoryModule.h"
#include "zozuriror/registry/GZozurirorEntries.h"
#include "zozuriror/registry/GZozurirorRegistry.h"

namespace {

// The items of the entry under key, or false when it is unreadable.
bool ItemsOf(const GPrefModule& registry, const char* key, GDictionary& items) {
  return ReadZozurirorEntry(registry.GetValue(kZozurirorRegistrySection, key), items);
}

// The items with "IsPlugin" set to the flag, as they read back once written (writing makes every line end
// of a value alike).
GDictionary WithPluginFlag(GDictionary items, bool flag) {
  items.Set("IsPlugin", GString(flag ? "true" : "false"));
  GString text;
  WriteDictText(items, text);
  GDictionary readBack(kSettingsTableSize);
  Require(ReadDictText(readBack, text));
  return readBack;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxFuzzInputSize) return 0;
  GPrefMemoryModule registry;
  registry.SetValue(kZozurirorRegistrySection, "Fixed",
                    GString("#BEGINDICT\r\n\"ActorName\" \"Fixed\"\r\n#ENDDICT\r\n"));
  registry.SetValue(kZozurirorRegistrySection, "Fuzzed",
                    GString(data, static_cast<int32_t>(size), GetUTF8Encoding(), true));

  GArray<GString> names;
  ListZozurirorNames(registry, names);
  GDictionary before(kSettingsTableSize);
  const bool readable = ItemsOf(registry, "Fuzzed", before);
  Require(names.GetCount() == (readable ? 2 : 1));

  for (int32_t i = 0; i < names.GetCount(); ++i) {
    GZozurirorRecord record;
    Require(FindZozuriror(registry, names[i], record));
    GetZozurirorVersion(record);
    GString settingsName;
    GetZozurirorSettingsName(record, settingsName);
  }
  if (!readable) return 0;

  GZozurirorRecord record;
  Require(FindZozuriror(registry, "Fuzzed", record));
  record.IsPlugin = !record.IsPlugin;
  Require(UpdateZozuriror(registry, "Fuzzed", record));
  GDictionary after(kSettingsTableSize);
  Require(ItemsOf(registry, "Fuzzed", after));
  GZozurirorRecord updated;
  Require(FindZozuriror(registry, "Fuzzed", updated) && updated.IsPlugin == record.IsPlugin);
  Require(SameDictionary(after, WithPluginFlag(before, record.IsPlugin)));
  return 0;
}
