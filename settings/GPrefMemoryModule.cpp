#include "settings/GPrefMemoryModule.h"

#include "core/streams/GMemoryInStream.h"
#include "settings/GPrefsText.h"

GPrefMemoryModule::GPrefMemoryModule() : GPrefModule(nullptr) {}

GPrefMemoryModule::GPrefMemoryModule(const GString& prefsText) : GPrefModule(nullptr) {
  GMemoryInStream in(prefsText.GetBuffer());
  ReadPrefsText(fSaved, in, prefsText.GetEncoding());
  GetSectionTable() = fSaved;
}

void GPrefMemoryModule::DoReload() {
  SetModified(false);
  GetSectionTable() = fSaved;
}

void GPrefMemoryModule::DoSave() {
  if (!IsModified()) return;
  fSaved = GetSectionTable();
  SetModified(false);
}
