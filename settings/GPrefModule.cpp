#include "settings/GPrefModule.h"

#include <cassert>

#include "core/encodings/GEncoding.h"

GPrefModule::SectionWalk::SectionWalk(const GPrefModule& module) : fModule(module) {
  ++fModule.fEnumerationDepth;
}

GPrefModule::SectionWalk::~SectionWalk() { --fModule.fEnumerationDepth; }

GPrefModule::GPrefModule(GEncoding* encoding) { SetEncoding(encoding); }

GPrefModule::~GPrefModule() = default;

namespace {

// The tables keep copies of the names' bytes: a caller's buffer may merely refer to memory it owns.
GBuffer CopyOf(const GBuffer& bytes) { return GBuffer(bytes.GetData(), bytes.GetSize()); }

}  // namespace

void GPrefModule::StoreValue(GPrefSections& sections, const GBuffer& section, const GBuffer& key,
                             const GString& value) {
  GDictionary* keys = sections.Lookup(section);
  if (keys == nullptr) {
    sections.Set(CopyOf(section), GDictionary(kSettingsTableSize));
    keys = sections.Lookup(section);
  }
  if (GString* present = keys->Lookup(key)) {
    *present = value;
  } else {
    keys->Set(CopyOf(key), value);
  }
}

// The hash tables must not change while they are walked.
void GPrefModule::RequireNoWalk() const { assert(fEnumerationDepth == 0); }

const GString& GPrefModule::GetValue(const GBuffer& section, const GBuffer& key) const {
  const GDictionary* keys = fSections.Lookup(section);
  const GString* value = keys != nullptr ? keys->Lookup(key) : nullptr;
  return value != nullptr ? *value : GetEmptySettingsValue();
}

void GPrefModule::SetValue(const GBuffer& section, const GBuffer& key, const GString& value) {
  RequireNoWalk();
  fModified = true;
  StoreValue(fSections, section, key, value);
}

bool GPrefModule::HasValue(const GBuffer& section, const GBuffer& key) const {
  const GDictionary* keys = fSections.Lookup(section);
  return keys != nullptr && keys->Lookup(key) != nullptr;
}

void GPrefModule::Save() { DoSave(); }

void GPrefModule::Reload() { DoReload(); }

void GPrefModule::BeginChanges() {
  if (fGroupDepth++ > 0) return;
  fGroupBackup = std::make_unique<GPrefSections>(fSections);
  fModifiedAtGroupStart = fModified;
  fKeepRequested = false;
}

bool GPrefModule::IsModified() const { return fModified; }

void GPrefModule::SetModified(bool modified) { fModified = modified; }

void GPrefModule::EndChanges(bool keep) {
  if (fGroupDepth == 0) return;
  if (keep) fKeepRequested = true;
  if (--fGroupDepth > 0) return;
  if (!fKeepRequested) {
    RequireNoWalk();
    fSections = *fGroupBackup;  // a copy keeps the slot layout, so the order is the one before the group
    fModified = fModifiedAtGroupStart;
  }
  fGroupBackup.reset();
}

void GPrefModule::SetValueKept(const GBuffer& section, const GBuffer& key, const GString& value) {
  SetValue(section, key, value);
  if (fGroupBackup == nullptr) return;
  fModifiedAtGroupStart = true;
  StoreValue(*fGroupBackup, section, key, value);
}

void GPrefModule::RemoveSection(const GBuffer& section) {
  RequireNoWalk();
  fModified = true;
  fSections.Remove(section);
}

void GPrefModule::SetEncoding(GEncoding* encoding) { fEncoding.reset(encoding, kAddRef); }

void GPrefModule::GetSections(GArray<GBuffer>& out) const {
  const SectionWalk walk(*this);
  for (const auto& section : walk.GetSections()) out.Append(section.GetKey());
}

void GPrefModule::GetSection(const GBuffer& section, GDictionary& out) const {
  out.RemoveAll();
  const SectionWalk walk(*this);
  const GDictionary* keys = walk.GetSections().Lookup(section);
  if (keys == nullptr) return;
  for (const auto& entry : *keys) out.Set(entry.GetKey(), entry.GetValue());
}

void GPrefModule::GetKeys(const GBuffer& section, GArray<GBuffer>& out) const {
  const SectionWalk walk(*this);
  const GDictionary* keys = walk.GetSections().Lookup(section);
  if (keys == nullptr) return;
  for (const auto& entry : *keys) out.Append(entry.GetKey());
}

void GPrefModule::RemoveValue(const GBuffer& section, const GBuffer& key) {
  RequireNoWalk();
  fModified = true;
  if (GDictionary* keys = fSections.Lookup(section)) keys->Remove(key);
}

void GPrefModule::CopyFrom(const GPrefModule& other) {
  const SectionWalk walk(other);
  for (const auto& section : walk.GetSections()) {
    for (const auto& entry : section.GetValue()) SetValue(section.GetKey(), entry.GetKey(), entry.GetValue());
  }
}
