#include "settings/GPreferences.h"

#include <memory>

#include "core/errors/GException.h"
#include "settings/GPrefModule.h"

namespace {

constexpr char kPrefSharingSection[] = "PrefSharing";
constexpr char kTrue[] = "true";
constexpr char kFalse[] = "false";

struct Entry {
  int32_t moduleID = 0;
  GPrefModule* module = nullptr;
  bool owned = false;
};

// The entries, sorted by module ID in descending order; null while no module was registered since the last
// shut-down.
std::unique_ptr<GArray<Entry>> gEntries;

GArray<Entry>& Entries() {
  if (gEntries == nullptr) gEntries = std::make_unique<GArray<Entry>>();
  return *gEntries;
}

GPrefModule* FindModule(int32_t moduleID) {
  if (gEntries == nullptr) return nullptr;
  for (int32_t i = 0; i < gEntries->GetCount(); ++i) {
    if ((*gEntries)[i].moduleID == moduleID) return (*gEntries)[i].module;
  }
  return nullptr;
}

// The first module in table order, the shared module aside, that has the key.
GPrefModule* FindFirstHolder(const GBuffer& section, const GBuffer& key) {
  if (gEntries == nullptr) return nullptr;
  for (int32_t i = 0; i < gEntries->GetCount(); ++i) {
    const Entry& entry = (*gEntries)[i];
    if (entry.moduleID != kPrefModuleShared && entry.module->HasValue(section, key)) return entry.module;
  }
  return nullptr;
}

// The module that a write for moduleID goes to: writes for the user's module in a shared section go to
// the shared module.
GPrefModule* FindWriteTarget(int32_t moduleID, const GBuffer& section) {
  if (moduleID == kPrefModuleUser && GPreferences::IsSectionShared(section)) moduleID = kPrefModuleShared;
  return FindModule(moduleID);
}

// Deletes the owned modules and releases the registry.
void ReleaseEntries() {
  if (gEntries == nullptr) return;
  for (int32_t i = 0; i < gEntries->GetCount(); ++i) {
    if ((*gEntries)[i].owned) delete (*gEntries)[i].module;
  }
  gEntries.reset();
}

}  // namespace

void GPreferences::AddModule(int32_t moduleID, GPrefModule* module, bool owned) {
  GArray<Entry>& entries = Entries();
  int32_t index = 0;
  while (index < entries.GetCount() && entries[index].moduleID > moduleID) ++index;
  if (index < entries.GetCount() && entries[index].moduleID == moduleID) {
    Entry& replaced = entries[index];
    if (replaced.owned && replaced.module != module) delete replaced.module;
    replaced = {moduleID, module, owned};
    return;
  }
  entries.Insert(index, {moduleID, module, owned});
}

const GString& GPreferences::GetString(const GBuffer& section, const GBuffer& key) {
  if (IsSectionShared(section)) return GetStringFrom(kPrefModuleShared, section, key);
  const GPrefModule* holder = FindFirstHolder(section, key);
  return holder != nullptr ? holder->GetValue(section, key) : GetEmptySettingsValue();
}

const GString& GPreferences::GetStringFrom(int32_t moduleID, const GBuffer& section, const GBuffer& key) {
  const GPrefModule* module = FindModule(moduleID);
  return module != nullptr ? module->GetValue(section, key) : GetEmptySettingsValue();
}

bool GPreferences::GetBool(const GBuffer& section, const GBuffer& key) {
  return GetString(section, key) == GString(kTrue);
}

void GPreferences::GetBool(const GBuffer& section, const GBuffer& key, bool& out) {
  out = GetBool(section, key);
}

int32_t GPreferences::GetInt(const GBuffer& section, const GBuffer& key) {
  return GetString(section, key).ToInt();
}

GPathName GPreferences::GetPathName(const GBuffer& section, const GBuffer& key) {
  return GPathName(GetString(section, key));
}

bool GPreferences::HasKey(const GBuffer& section, const GBuffer& key) {
  if (gEntries == nullptr) return false;
  for (int32_t i = 0; i < gEntries->GetCount(); ++i) {
    if ((*gEntries)[i].module->HasValue(section, key)) return true;
  }
  return false;
}

bool GPreferences::HasKeyIn(int32_t moduleID, const GBuffer& section, const GBuffer& key) {
  const GPrefModule* module = FindModule(moduleID);
  return module != nullptr && module->HasValue(section, key);
}

void GPreferences::SetString(int32_t moduleID, const GBuffer& section, const GBuffer& key,
                             const GString& value) {
  if (GPrefModule* module = FindWriteTarget(moduleID, section)) module->SetValue(section, key, value);
}

void GPreferences::SetBool(int32_t moduleID, const GBuffer& section, const GBuffer& key, bool value) {
  SetString(moduleID, section, key, GString(value ? kTrue : kFalse));
}

void GPreferences::SetInt(int32_t moduleID, const GBuffer& section, const GBuffer& key, int32_t value) {
  SetString(moduleID, section, key, GString(value));
}

void GPreferences::SetPathName(int32_t moduleID, const GBuffer& section, const GBuffer& key,
                               const GPathName& value) {
  SetString(moduleID, section, key, value.GetPathString());
}

void GPreferences::RemoveKey(int32_t moduleID, const GBuffer& section, const GBuffer& key) {
  if (GPrefModule* module = FindModule(moduleID)) module->RemoveValue(section, key);
}

void GPreferences::RemoveSection(int32_t moduleID, const GBuffer& section) {
  if (GPrefModule* module = FindModule(moduleID)) module->RemoveSection(section);
}

void GPreferences::GetSections(int32_t moduleID, GArray<GBuffer>& out) {
  if (const GPrefModule* module = FindModule(moduleID)) module->GetSections(out);
}

void GPreferences::GetKeys(int32_t moduleID, const GBuffer& section, GArray<GBuffer>& out) {
  if (const GPrefModule* module = FindModule(moduleID)) module->GetKeys(section, out);
}

void GPreferences::SaveAll() {
  if (gEntries == nullptr) return;
  for (int32_t i = 0; i < gEntries->GetCount(); ++i) (*gEntries)[i].module->Save();
}

void GPreferences::Shutdown() {
  try {
    SaveAll();
  } catch (const GException&) {
    ReleaseEntries();
    throw;
  }
  ReleaseEntries();
}

bool GPreferences::IsSectionShared(const GBuffer& section) {
  const GBuffer sharing(kPrefSharingSection);
  if (section == sharing) return false;
  const GPrefModule* holder = FindFirstHolder(sharing, section);
  return holder != nullptr && holder->GetValue(sharing, section) == GString(kTrue);
}

void GStopPreferences() {
  try {
    GPreferences::Shutdown();
  } catch (const GException&) {
  }
}
