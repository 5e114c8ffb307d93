#include "settings/GPrefMemoryModule.h"

#include "core/streams/GMemoryInStream.h"
#include "settings/GPrefsText.h"

GPrefMemoryModule::GPrefMemoryModule() : GPrefModule(nullptr) {}

GPrefMemoryModule::GPrefMemoryModule(const GString& prefsText)
    : GPrefMemoryModule(prefsText.GetBuffer(), prefsText.GetEncoding()) {}

GPrefMemoryModule::GPrefMemoryModule(const GBuffer& prefsBytes, GEncoding* encoding) : GPrefModule(nullptr) {
  GMemoryInStream in(prefsBytes);
  ReadPrefsText(fSaved, in, encoding);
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
