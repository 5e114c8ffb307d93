#include "saveas/GCPTSaveAsAction.h"

#include <new>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/messages/GMessageText.h"
#include "export/GJobFolders.h"
#include "saveas/GCPTZozurirorLookups.h"
#include "saveas/GSaveAsErrors.h"
#include "zozuriror/registry/GPluginSettings.h"

namespace {

GString NoPDFSettingText(const GString& zozurirorName) {
  return GMessageText(static_cast<uint32_t>(kErrorNoPDFSetting)).AddArg(zozurirorName).Resolve();
}

// The Zozuriror's package gave no PDF setting: under the name the user picked, with what to do about it.
GString UnreadablePackageText(const GString& zozurirorName) {
  return NoPDFSettingText(GetShownZozurirorName(zozurirorName)) + GString("\n") + GetSaveAsText(kErrorPublishAgain);
}

}  // namespace

GCPTSaveAsAction::GCPTSaveAsAction()
    : GCPTAbstractAction(GetSaveAsText(kTextExportMenuItem), GetSaveAsText(kTextExportTitle)) {
  Subscribe(kSaveAsSignal);
  Subscribe(kCancelSignal);
}

GCPTSaveAsAction::~GCPTSaveAsAction() {
  Unsubscribe(kCancelSignal);
  Unsubscribe(kSaveAsSignal);
}

bool GCPTSaveAsAction::Execute() {
  fCancelled = false;
  SetErrorText(GString());
  fOutputPath.Clear();
  {
    // Only whether the package holds a printer file matters here; its extraction goes at once.
    GExtractedPrinterFile printerFile;
    if (fProperties == nullptr || !CheckZozurirorPrinterFile(fZozurirorName, printerFile)) {
      SetErrorText(UnreadablePackageText(fZozurirorName));
      return false;
    }
  }
  const GPathName jobFolder = GetJobFolder(fZozurirorName);
  if (!SaveDocumentAs(*fProperties, jobFolder)) return false;
  if (!GetPluginBool(fProperties->GetPluginSettings(), kPluginIncludeFilePackage)) return true;
  return CreatePackage(fOutputPath.IsEmpty() ? jobFolder : fOutputPath.GetParent());
}

void GCPTSaveAsAction::Receive(uint32_t id, const GCPTSaveAsProperties& properties) {
  if (!IsEnabled() || (id != kSaveAsSignal && id != kCancelSignal)) return;
  bool succeeded = false;
  // The request comes from a dialog's slot: every failure ends here as a failed export with its full text.
  try {
    fProperties = std::make_unique<GCPTSaveAsProperties>(properties);
    fZozurirorName = properties.GetZozurirorName();
    if (id == kCancelSignal) {
      fCancelled = true;
      return;
    }
    if (fZozurirorName.IsEmpty()) {
      // OK without a chosen Zozuriror says so rather than nothing at all.
      SetErrorText(NoPDFSettingText(fZozurirorName));
    } else {
      succeeded = Execute();
    }
  } catch (const GException& e) {
    SetErrorText(e.GetFullDescription().Resolve());
  } catch (const std::bad_alloc&) {
    SetErrorText(GMessageText(static_cast<uint32_t>(kErrorOutOfMemory)).Resolve());
  } catch (const std::exception& e) {
    SetErrorText(GString(e.what()));
  }
  if (!succeeded && fCancelled) {
    fCancelled = false;
    Notify(kExportCancelled);
  } else {
    Notify(succeeded ? kExportSucceeded : kExportFailed);
  }
}
