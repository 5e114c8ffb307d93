#include "zozuriror/registry/GZozurirorRegistryModule.h"

#include "core/encodings/GSharedEncodings.h"
#include "settings/GDictText.h"

namespace {

// Applies to the entry text onFile the items that changed from before to after (removed or set); false,
// leaving onFile alone, when one of the three texts is no dictionary block.
bool MergeEntryItems(const GString& before, const GString& after, GString& onFile) {
  GDictionary was(kSettingsTableSize);
  GDictionary now(kSettingsTableSize);
  GDictionary current(kSettingsTableSize);
  if (!ReadZozurirorEntry(before, was) || !ReadZozurirorEntry(after, now) || !ReadZozurirorEntry(onFile, current)) {
    return false;
  }
  for (const auto& item : was) {
    if (now.Lookup(item.GetKey()) == nullptr) current.Remove(item.GetKey());
  }
  for (const auto& item : now) {
    const GString* old = was.Lookup(item.GetKey());
    if (old == nullptr || *old != item.GetValue()) current.Set(item.GetKey(), item.GetValue());
  }
  WriteDictText(current, onFile);
  return true;
}

}  // namespace

std::unique_ptr<GZozurirorRegistryModule> GZozurirorRegistryModule::Open(const GPathName& file,
                                                                         uint32_t lockWaitMilliseconds) {
  return std::unique_ptr<GZozurirorRegistryModule>(new GZozurirorRegistryModule(file, lockWaitMilliseconds));
}

GZozurirorRegistryModule::GZozurirorRegistryModule(const GPathName& file, uint32_t lockWaitMilliseconds)
    : GPrefSharedFileModule(file, GetUnicodeEncoding(), lockWaitMilliseconds) {}

const GZozurirorEntries& GZozurirorRegistryModule::GetEntries() {
  if (fEntries == nullptr) fEntries = std::make_unique<GZozurirorEntries>(*this);
  return *fEntries;
}

void GZozurirorRegistryModule::SetValue(const GBuffer& section, const GBuffer& key, const GString& value) {
  GPrefSharedFileModule::SetValue(section, key, value);
  fEntries.reset();
}

void GZozurirorRegistryModule::RemoveValue(const GBuffer& section, const GBuffer& key) {
  GPrefSharedFileModule::RemoveValue(section, key);
  fEntries.reset();
}

void GZozurirorRegistryModule::RemoveSection(const GBuffer& section) {
  GPrefSharedFileModule::RemoveSection(section);
  fEntries.reset();
}

void GZozurirorRegistryModule::EndChanges(bool keep) {
  GPrefSharedFileModule::EndChanges(keep);
  fEntries.reset();
}

void GZozurirorRegistryModule::DoReload() {
  fEntries.reset();
  GPrefSharedFileModule::DoReload();
}

void GZozurirorRegistryModule::DoSave() {
  GPrefSharedFileModule::DoSave();
  fEntries.reset();
}

void GZozurirorRegistryModule::MergeValue(const GBuffer& section, const GBuffer& key, const GString* before,
                                          const GString* after, GPrefSections& file) const {
  if (before != nullptr && after != nullptr && section == GBuffer(kZozurirorRegistrySection)) {
    GDictionary* keys = file.Lookup(section);
    GString* onFile = keys != nullptr ? keys->Lookup(key) : nullptr;
    if (onFile == nullptr) return;  // the other program removed the entry meanwhile
    if (MergeEntryItems(*before, *after, *onFile)) return;
  }
  GPrefSharedFileModule::MergeValue(section, key, before, after, file);
}
