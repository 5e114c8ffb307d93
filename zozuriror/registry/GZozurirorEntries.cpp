#include "zozuriror/registry/GZozurirorEntries.h"

#include "core/memory/GArray.h"
#include "settings/GDictText.h"
#include "settings/GPrefModule.h"

namespace {

constexpr char kActorName[] = "ActorName";
constexpr char kApplicationPath[] = "ApplicationPath";
constexpr char kContextFilePath[] = "ContextFilePath";
constexpr char kPDFSettings[] = "PDFSettings";
constexpr char kZozurirorName[] = "ZozurirorName";
constexpr char kZozurirorIconPath[] = "ZozurirorIconPath";
constexpr char kIsVirtualPrinter[] = "IsVirtualPrinter";
constexpr char kIsPlugin[] = "IsPlugin";
constexpr char kIsActive[] = "IsActive";
constexpr char kTrue[] = "true";
constexpr char kFalse[] = "false";

bool ReadFlag(const GDictionary& items, const char* item, bool absent) {
  const GString* text = items.Lookup(item);
  return text == nullptr ? absent : *text == GString(kTrue);
}

GPathName ReadPath(const GDictionary& items, const char* item) {
  const GString* text = items.Lookup(item);
  return text == nullptr ? GPathName() : GPathName(*text);
}

// Stores the text under the item when it differs from what the item reads as; answers whether it did.
bool StoreChange(GDictionary& items, const char* item, const GString& now, const GString& read) {
  if (now == read) return false;
  items.Set(item, now);
  return true;
}

bool StoreChange(GDictionary& items, const char* item, bool now, bool read) {
  if (now == read) return false;
  items.Set(item, GString(now ? kTrue : kFalse));
  return true;
}

}  // namespace

GZozurirorEntries::GZozurirorEntries(const GPrefModule& registry) {
  GArray<GBuffer> keys;
  registry.GetKeys(kZozurirorRegistrySection, keys);
  fEntries.reserve(static_cast<size_t>(keys.GetCount()));
  for (int32_t i = 0; i < keys.GetCount(); ++i) {
    GZozurirorEntry entry;
    if (!ReadZozurirorEntry(registry.GetValue(kZozurirorRegistrySection, keys[i]), entry.fItems)) continue;
    entry.fKey = keys[i];
    fEntries.push_back(std::move(entry));
  }
  for (size_t index = 0; index < fEntries.size(); ++index) {
    const GZozurirorEntry& entry = fEntries[index];
    Index(GetDictKeyText(entry.fKey), static_cast<int32_t>(index));
    if (const GString* actorName = entry.fItems.Lookup(kActorName)) Index(*actorName, static_cast<int32_t>(index));
  }
}

void GZozurirorEntries::Index(const GString& text, int32_t index) {
  GString unicode(text);
  unicode.MakeUnicode();  // one form for every text, so that equal texts meet in the table
  if (fFirstAnswering.Lookup(unicode) == nullptr) fFirstAnswering.Set(unicode, index);
}

const GZozurirorEntry* GZozurirorEntries::Find(const GString& name) const {
  GString unicode(name);
  unicode.MakeUnicode();
  const int32_t* index = fFirstAnswering.Lookup(unicode);
  return index != nullptr ? &fEntries[static_cast<size_t>(*index)] : nullptr;
}

bool ReadZozurirorEntry(const GString& text, GDictionary& items) { return ReadDictText(items, text); }

GString GetListedName(const GZozurirorEntry& entry) {
  const GString* actorName = entry.fItems.Lookup(kActorName);
  return actorName != nullptr ? *actorName : GetDictKeyText(entry.fKey);
}

void FillZozurirorRecord(const GDictionary& items, GZozurirorRecord& record) {
  record.ApplicationPath = ReadPath(items, kApplicationPath);
  record.ContextFilePath = ReadPath(items, kContextFilePath);
  record.ZozurirorIconPath = ReadPath(items, kZozurirorIconPath);
  if (const GString* text = items.Lookup(kPDFSettings)) record.PDFSettings = *text;
  if (const GString* text = items.Lookup(kZozurirorName)) record.ZozurirorName = *text;
  record.IsVirtualPrinter = ReadFlag(items, kIsVirtualPrinter, false);
  record.IsPlugin = ReadZozurirorPluginFlag(items);
  record.IsActive = ReadFlag(items, kIsActive, true);
}

bool ReadZozurirorPluginFlag(const GDictionary& items) { return ReadFlag(items, kIsPlugin, false); }

GString ReadZozurirorName(const GDictionary& items) {
  const GString* text = items.Lookup(kZozurirorName);
  return text != nullptr ? *text : GString();
}

bool StoreZozurirorRecordChanges(const GZozurirorRecord& record, GDictionary& items) {
  GZozurirorRecord read;
  FillZozurirorRecord(items, read);
  bool changed = false;
  changed |= StoreChange(items, kApplicationPath, record.ApplicationPath.GetPathString(),
                         read.ApplicationPath.GetPathString());
  changed |= StoreChange(items, kContextFilePath, record.ContextFilePath.GetPathString(),
                         read.ContextFilePath.GetPathString());
  changed |= StoreChange(items, kZozurirorIconPath, record.ZozurirorIconPath.GetPathString(),
                         read.ZozurirorIconPath.GetPathString());
  changed |= StoreChange(items, kPDFSettings, record.PDFSettings, read.PDFSettings);
  changed |= StoreChange(items, kZozurirorName, record.ZozurirorName, read.ZozurirorName);
  changed |= StoreChange(items, kIsVirtualPrinter, record.IsVirtualPrinter, read.IsVirtualPrinter);
  changed |= StoreChange(items, kIsPlugin, record.IsPlugin, read.IsPlugin);
  changed |= StoreChange(items, kIsActive, record.IsActive, read.IsActive);
  return changed;
}
