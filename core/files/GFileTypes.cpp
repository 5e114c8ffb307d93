#include "core/files/GFileTypes.h"

#include "core/memory/GHashTable.h"

namespace {

GHashTable<int32_t, GString>* gFileTypes = nullptr;

}  // namespace

void GStartFileTypeTable() {
  if (gFileTypes != nullptr) return;
  gFileTypes = new GHashTable<int32_t, GString>;
  gFileTypes->Set(kFileTypeLock, GString("lock"));
}

void GStopFileTypeTable() {
  delete gFileTypes;
  gFileTypes = nullptr;
}

GString GetFileTypeExtension(int32_t fileType) {
  if (gFileTypes == nullptr) return GString();
  const GString* extension = gFileTypes->Lookup(fileType);
  return extension == nullptr ? GString() : *extension;
}
