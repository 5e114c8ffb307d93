#include "saveas/GSaveAsErrors.h"

#include <iterator>

#include "core/messages/GStringTables.h"

namespace {

const GStringTableEntry kSaveAsErrorTexts[] = {ZZ_SAVEAS_ERRORS(ZZ_ERROR_TEXT_ENTRY)};

}  // namespace

GString GetSaveAsText(GSaveAsError id) {
  GString text;
  if (GetLocalString(static_cast<uint32_t>(id), text)) return text;
  for (const GStringTableEntry& entry : kSaveAsErrorTexts) {
    if (entry.id == static_cast<uint32_t>(id)) return GString(entry.text);
  }
  return text;
}

void RegisterSaveAsErrorTexts() {
  RegisterStrings("enUS", "WinAnsiEncoding", kSaveAsErrorTexts, static_cast<int32_t>(std::size(kSaveAsErrorTexts)));
}
