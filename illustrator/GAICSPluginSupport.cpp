#include "illustrator/GAICSPluginSupport.h"

#include "core/memory/GCountedModule.h"
#include "export/GCPTSmartPathName.h"
#include "illustrator/GAICSPluginModule.h"
#include "illustrator/GAICSTranslator.h"
#include "zozuriror/GZozurirorLink.h"

namespace {

GAICSPluginModule gSmartFileList(&CleanSmartFileList, &CleanSmartFileList);

void StartSmartFileList() { gSmartFileList.Start(); }
void StopSmartFileList() { gSmartFileList.Stop(); }

GServiceInstance<GAICSTranslator> gTranslator;

void CreateTranslator() { gTranslator.Replace(new GAICSTranslator); }
void DeleteTranslator() { gTranslator.Release(); }

constexpr GAICSModulePart kSupportParts[] = {
    {&StartZozurirorLink, &StopZozurirorLink},
    {&StartSmartFileList, &StopSmartFileList},
};
GAICSPluginModule gSupport(kSupportParts, &CreateTranslator, &DeleteTranslator);

}  // namespace

void StartPluginSupport() { gSupport.Start(); }

void StopPluginSupport() { gSupport.Stop(); }
