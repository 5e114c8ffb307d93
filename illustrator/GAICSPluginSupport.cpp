#include "illustrator/GAICSPluginSupport.h"

#include "core/errors/GException.h"
#include "core/memory/GCountedModule.h"
#include "export/GCPTSmartPathName.h"
#include "illustrator/GAICSPluginModule.h"
#include "illustrator/GAICSTranslator.h"
#include "saveas/GSaveAsErrors.h"
#include "zozuriror/ipc/GZozurirorLink.h"

namespace {

// The link fails at its kernel objects, where the system's reason alone ("The system cannot find the path
// specified.") does not say what could not be found: the failure names the objects.
void StartLink() {
  try {
    StartZozurirorLink();
  } catch (const GException& failure) {
    GString lock;
    GString section;
    GetLinkDirectoryObjectNames(lock, section);
    const GString reason = failure.GetFullDescription().Resolve();
    const GString* const arguments[] = {&lock, &section, &reason};
    GString text = GetSaveAsText(kErrorCantOpenLinkObjects);
    text.FormatArgs(arguments, 3);
    throw GCustomException(failure.GetErrorCode(), text);
  }
}

GAICSPluginModule gSmartFileList(&CleanSmartFileList, &CleanSmartFileList);

void StartSmartFileList() { gSmartFileList.Start(); }
void StopSmartFileList() { gSmartFileList.Stop(); }

GServiceInstance<GAICSTranslator> gTranslator;

// The translator first: the plug-in's built-in English texts go only where the string files of the language
// left an ID without a text.
void StartTranslator() {
  gTranslator.Replace(new GAICSTranslator);
  RegisterSaveAsErrorTexts();
}
void DeleteTranslator() { gTranslator.Release(); }
GAICSPluginModule gLanguages(&StartTranslator, &DeleteTranslator);

void StartLanguages() { gLanguages.Start(); }
void StopLanguages() { gLanguages.Stop(); }

constexpr GAICSModulePart kSupportParts[] = {
    {&StartLink, &StopZozurirorLink},
    {&StartSmartFileList, &StopSmartFileList},
    {&StartLanguages, &StopLanguages},
};
GAICSPluginModule gSupport(kSupportParts, nullptr, nullptr);

}  // namespace

void StartPluginSupport() { gSupport.Start(); }

void StopPluginSupport() { gSupport.Stop(); }

void StartPluginLanguages() { StartLanguages(); }

void StopPluginLanguages() { StopLanguages(); }
