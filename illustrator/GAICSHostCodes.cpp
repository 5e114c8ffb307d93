#include "illustrator/GAICSHostCodes.h"

#include <iterator>

#include "core/messages/GStringTables.h"
#include "saveas/GSaveAsErrors.h"

namespace {

const GStringTableEntry kIllustratorErrorTexts[] = {ZZ_ILLUSTRATOR_ERRORS(ZZ_ERROR_TEXT_ENTRY)};

// A host code and the text ID of its meaning.
struct HostCodeText {
  HostError fCode;
  int32_t fTextId;
};

const HostCodeText kHostCodeTexts[] = {
    {kHostNoDocumentError, kErrorNoCurrentDocument},
    {kHostCantAcquireError, kErrorCantAcquirePlugin},
    {kHostNotImplementedError, kErrorHostNotImplemented},
    {kHostOutOfMemoryError, kErrorOutOfMemory},
    {kHostBadParameterError, kErrorInvalidParameter},
};

}  // namespace

void RegisterIllustratorErrorTexts() {
  RegisterStrings("enUS", "WinAnsiEncoding", kIllustratorErrorTexts,
                  static_cast<int32_t>(std::size(kIllustratorErrorTexts)));
}

GString MakePluginErrorText(int32_t textId) {
  GString text;
  GetLocalString(kErrorPlugin, text);
  GString meaning;
  GetLocalString(static_cast<uint32_t>(textId), meaning);
  text.Format(meaning);
  return text;
}

GAICSHostOutcome DescribeHostCode(HostError code, const GString* presetMessage) {
  if (code == kHostNoError) return {};
  if (code == kHostUserStoppedError || code == kHostUserStoppedLowerError) return {GString(), true};
  if (code == kHostPresetMessageError && presetMessage && !presetMessage->IsEmpty()) return {*presetMessage};
  for (const HostCodeText& known : kHostCodeTexts) {
    if (known.fCode == code) return {MakePluginErrorText(known.fTextId)};
  }
  return {MakePluginErrorText(kErrorUnknown)};
}
