#include "export/GSaveAsErrors.h"

#include <iterator>

#include "core/messages/GStringTables.h"

namespace {

const GStringTableEntry kSaveAsErrorTexts[] = {ZZ_SAVEAS_ERRORS(ZZ_ERROR_TEXT_ENTRY)};

}  // namespace

void RegisterSaveAsErrorTexts() {
  RegisterStrings("enUS", "WinAnsiEncoding", kSaveAsErrorTexts, static_cast<int32_t>(std::size(kSaveAsErrorTexts)));
}
