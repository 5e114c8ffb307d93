#include "settings/GPrefFileModule.h"

#include "core/errors/GException.h"
#include "core/files/GFileSystem.h"
#include "settings/GPrefsText.h"

GPrefFileModule::GPrefFileModule(const GPathName& file, GEncoding* encoding)
    : GPrefModule(encoding), fFile(file) {
  try {
    GPrefFileModule::DoReload();
  } catch (const GException&) {
  }
}

void GPrefFileModule::SaveAs(const GPathName& file) {
  fFile = file;
  SetModified(true);
  Save();
}

void GPrefFileModule::DoReload() {
  SetModified(false);
  GetSectionTable().RemoveAll();
  if (IsFile(fFile)) ReadPrefsFile(fFile, GetSectionTable(), GetEncoding());
}

void GPrefFileModule::DoSave() {
  if (!IsModified()) return;
  WritePrefsFile(SectionWalk(*this).GetSections(), fFile, GetEncoding());
  SetModified(false);
}
