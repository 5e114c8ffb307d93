#include "core/files/GFileTypes.h"

#include "core/memory/GCountedModule.h"
#include "core/memory/GHashTable.h"

namespace {

GServiceInstance<GHashTable<int32_t, GString>> gFileTypes;

}  // namespace

void GStartFileTypeTable() {
  if (gFileTypes.IsLive()) return;
  gFileTypes.Replace(new GHashTable<int32_t, GString>);
  gFileTypes.Get()->Set(kFileTypeLock, GString("lock"));
}

void GStopFileTypeTable() {
  gFileTypes.Release();
}

GString GetFileTypeExtension(int32_t fileType) {
  if (!gFileTypes.IsLive()) return GString();
  const GString* extension = gFileTypes.Get()->Lookup(fileType);
  return extension == nullptr ? GString() : *extension;
}
