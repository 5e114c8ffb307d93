#include "illustrator/GAICSPluginSupport.h"

#include "core/memory/GCountedModule.h"
#include "export/GCPTSmartPathName.h"
#include "export/GSaveAsErrors.h"
#include "illustrator/GAICSPluginModule.h"
#include "illustrator/GAICSTranslator.h"
#include "zozuriror/GZozurirorLink.h"

namespace {

GAICSPluginModule gSmartFileList(&CleanSmartFileList, &CleanSmartFileList);

void StartSmartFileList() { gSmartFileList.Start(); }
void StopSmartFileList() { gSmartFileList.Stop(); }

GServiceInstance<GAICSTranslator> gTranslator;

// The translator first: the plug-in's built-in English texts go only where the string files of the language
// left an ID without a text.
void StartLanguages() {
  gTranslator.Replace(new GAICSTranslator);
  RegisterSaveAsErrorTexts();
}
void DeleteTranslator() { gTranslator.Release(); }

constexpr GAICSModulePart kSupportParts[] = {
    {&StartZozurirorLink, &StopZozurirorLink},
    {&StartSmartFileList, &StopSmartFileList},
};
GAICSPluginModule gSupport(kSupportParts, &StartLanguages, &DeleteTranslator);

}  // namespace

void StartPluginSupport() { gSupport.Start(); }

void StopPluginSupport() { gSupport.Stop(); }
