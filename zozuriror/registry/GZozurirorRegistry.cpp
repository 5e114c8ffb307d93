#include "zozuriror/registry/GZozurirorRegistry.h"

#include <optional>
#include <utility>

#include "core/errors/GException.h"
#include "core/files/GFileSystem.h"
#include "core/files/GSpecialFolders.h"
#include "settings/GDictText.h"
#include "settings/GPrefModule.h"
#include "zozuriror/registry/GZozurirorEntries.h"
#include "zozuriror/registry/GZozurirorRegistryModule.h"

namespace {

// The parsed entries of a registry for one operation: a registry module's own, which it keeps between
// operations, or those of any other module, parsed for this operation.
class RegistryEntries {
 public:
  explicit RegistryEntries(GPrefModule& registry) {
    if (auto* module = dynamic_cast<GZozurirorRegistryModule*>(&registry)) {
      fEntries = &module->GetEntries();
    } else {
      fEntries = &fParsed.emplace(registry);
    }
  }
  const GZozurirorEntries* operator->() const { return fEntries; }

 private:
  std::optional<GZozurirorEntries> fParsed;
  const GZozurirorEntries* fEntries;
};

// The first component of path below the folder; false when path is not inside the folder or is the folder
// itself. A path operation that fails (the folder cannot be told, for instance) means "not inside".
bool GetFirstComponentBelow(const GPathName& path, GPathName (*getFolder)(), GString& component) {
  component.Clear();
  try {
    const GPathName folder = getFolder();
    if (path.IsEmpty() || !path.IsInside(folder)) return false;
    GString relative = path.MakeRelativeTo(folder).GetPathString();
    const int32_t separator = relative.FindChar('/');
    component = separator < 0 ? relative : relative.Mid(0, separator);
  } catch (const GException&) {
    component.Clear();
  }
  return !component.IsEmpty();
}

}  // namespace

GPathName GetZozurirorRegistryPath() {
  return GPathName(GPathName(GetSpecialFolder(kSpecialFolderUserPrefs), "Printer Processor"),
                   "TalvaroPrinterProcessor.prefs");
}

GPathName GetZozurirorCacheFolder() {
  return GPathName(GPathName(GetSpecialFolder(kSpecialFolderUserTalvaro), "Zozuriror"), "Cache");
}

GPathName GetZozurirorSettingsCacheFolder() { return GPathName(GetZozurirorCacheFolder(), "Settings"); }

std::unique_ptr<GZozurirorRegistryModule> OpenZozurirorRegistry(uint32_t lockWaitMilliseconds) {
  const GPathName file = GetZozurirorRegistryPath();
  if (!IsFolder(file.GetParent())) CreateFolder(file.GetParent());
  return GZozurirorRegistryModule::Open(file, lockWaitMilliseconds);
}

bool IsZozurirorRegistryDamaged(const GPrefModule& registry) {
  const auto* file = dynamic_cast<const GPrefSharedFileModule*>(&registry);
  return file != nullptr && file->IsFileDamaged();
}

bool FindZozuriror(GPrefModule& registry, const GString& name, GZozurirorRecord& record) {
  const RegistryEntries entries(registry);
  const GZozurirorEntry* entry = entries->Find(name);
  if (entry == nullptr) return false;
  FillZozurirorRecord(entry->fItems, record);
  return true;
}

bool ListZozurirorNames(GPrefModule& registry, GArray<GString>& names) {
  const RegistryEntries entries(registry);
  for (const GZozurirorEntry& entry : entries->GetEntries()) names.Append(GetListedName(entry));
  return !entries->GetEntries().empty();
}

bool ListZozurirors(GPrefModule& registry, GArray<GZozurirorListItem>& items) {
  const RegistryEntries entries(registry);
  for (const GZozurirorEntry& entry : entries->GetEntries()) {
    GZozurirorListItem item;
    item.Name = GetListedName(entry);
    // The entry that answers to the name first, as FindZozuriror takes it: this one unless an earlier entry
    // answers to the same text (never none, since every entry answers to the name it is listed under).
    const GZozurirorEntry* found = entries->Find(item.Name);
    item.ZozurirorName = ReadZozurirorName(found->fItems);
    item.IsPlugin = ReadZozurirorPluginFlag(found->fItems);
    items.Append(std::move(item));
  }
  return !entries->GetEntries().empty();
}

bool UpdateZozuriror(GPrefModule& registry, const GString& name, const GZozurirorRecord& record) {
  GBuffer key;
  GDictionary items(kSettingsTableSize);
  {
    const RegistryEntries entries(registry);
    const GZozurirorEntry* entry = entries->Find(name);
    if (entry == nullptr) return false;
    key = entry->fKey;
    items = entry->fItems;
  }
  if (!StoreZozurirorRecordChanges(record, items)) return true;
  GString text;
  WriteDictText(items, text);
  registry.SetValue(kZozurirorRegistrySection, key, text);
  registry.Save();
  return true;
}

int32_t GetZozurirorVersion(const GZozurirorRecord& record) {
  GString version;
  return GetFirstComponentBelow(record.ApplicationPath, &GetZozurirorCacheFolder, version) ? version.ToInt() : 0;
}

bool GetZozurirorSettingsName(const GZozurirorRecord& record, GString& name) {
  return GetFirstComponentBelow(record.ContextFilePath, &GetZozurirorSettingsCacheFolder, name);
}
