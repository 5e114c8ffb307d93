#include "saveas/GCPTSaveAsTool.h"

#include <algorithm>

#include "core/errors/GException.h"
#include "core/messages/GMessageText.h"
#include "core/signals/GSignal.h"
#include "saveas/GCPTSaveAsAction.h"
#include "saveas/GCPTSaveAsOptions.h"
#include "saveas/GCPTZozurirorHandOff.h"
#include "saveas/GCPTZozurirorLookups.h"
#include "saveas/GExportFailureReport.h"
#include "saveas/GSaveAsErrors.h"
#include "zozuriror/registry/GPluginSettings.h"
#include "zozuriror/registry/GZozurirorRegistry.h"

namespace {

GString TextOf(GSaveAsError id) { return GMessageText(static_cast<uint32_t>(id)).Resolve(); }


}  // namespace

GCPTSaveAsTool::GCPTSaveAsTool(GCPTSaveAsAction& action, const GCPTSaveAsOptions& options)
    : fAction(action), fOptions(options) {
  fAction.Attach(this, 0);
}

// The observer's base detaches it from the action.
GCPTSaveAsTool::~GCPTSaveAsTool() = default;

bool GCPTSaveAsTool::IsOptionEnabled(int32_t key) const { return fOptions.IsOptionEnabled(key); }

bool GCPTSaveAsTool::ListPluginZozurirors(GArray<GString>& names) {
  fListedDisplayNames.RemoveAll();
  GArray<GPluginZozuriror> listed;
  fListedRegistryDamaged = false;
  const bool kept = ::ListPluginZozurirors(listed, fListedRegistryDamaged);
  for (int32_t i = 0; i < listed.GetCount(); ++i) {
    const GPluginZozuriror& zozuriror = listed[i];
    names.Append(zozuriror.Name);
    // An empty name is listed but has no display name: the look-up refuses it.
    if (!zozuriror.Name.IsEmpty()) fListedDisplayNames.Set(zozuriror.Name, zozuriror.DisplayName);
  }
  return kept;
}

bool GCPTSaveAsTool::IsListedRegistryDamaged(GString& file) const {
  if (fListedRegistryDamaged) file = GetZozurirorRegistryPath().GetDisplayText();
  return fListedRegistryDamaged;
}

bool GCPTSaveAsTool::GetZozurirorDisplayName(const GString& name, GString& out) {
  if (const GString* listed = fListedDisplayNames.Lookup(name)) {
    out = *listed;
    return true;
  }
  return ::GetZozurirorDisplayName(name, out);
}

bool GCPTSaveAsTool::GetZozurirorSettingsFolder(const GString& name, GString& out) {
  return ::GetZozurirorSettingsFolder(name, out);
}

bool GCPTSaveAsTool::RemoveZozurirorFromPlugin(const GString& name) { return ::RemoveZozurirorFromPlugin(name); }

void GCPTSaveAsTool::SelectZozuriror(const GString& name) {
  fProperties = std::make_unique<GCPTSaveAsProperties>(name);
}

GSettingsInterface& GCPTSaveAsTool::GetPluginSettings() { return CurrentProperties().GetPluginSettings(); }

void GCPTSaveAsTool::SetPageRange(const GString& text) { CurrentProperties().SetPageRange(text); }

GCSPUExportOutcome GCPTSaveAsTool::SaveAs() {
  fOutcome = GCSPUExportOutcome::kDone;
  GetSignal<GCPTSaveAsProperties>(kSaveAsSignal).Emit(CurrentProperties());
  return fOutcome;
}

void GCPTSaveAsTool::Update(GSubjectT<>* subject, int32_t code) {
  if (subject != static_cast<GSubjectT<>*>(&fAction)) return;
  if (code == GCPTSaveAsAction::kExportSucceeded) {
    if (!HandOver()) fOutcome = GCSPUExportOutcome::kFailed;
  } else if (code == GCPTSaveAsAction::kExportFailed) {
    ReportExportFailure(fAction.GetErrorText());
    fOutcome = fAction.IsPageRangeRefused() ? GCSPUExportOutcome::kPageRangeRefused : GCSPUExportOutcome::kFailed;
  }
}

GCPTSaveAsProperties& GCPTSaveAsTool::CurrentProperties() {
  // Before any choice the properties are those of no Zozuriror, which the export refuses with a message.
  if (fProperties == nullptr) fProperties = std::make_unique<GCPTSaveAsProperties>(GString());
  return *fProperties;
}

bool GCPTSaveAsTool::HandOver() {
  const GCPTSaveAsProperties& properties = CurrentProperties();
  GZozurirorHandOff handOff = SubmitFileToZozuriror(properties, fAction.GetOutputPath());
  if (handOff != GZozurirorHandOff::kNotSent &&
      GetPluginBool(properties.GetPluginSettings(), kPluginIncludeFilePackage)) {
    handOff = std::min(handOff, SubmitPackageToZozuriror(properties, fAction.GetPackagePath()));
  }
  if (handOff == GZozurirorHandOff::kNotSent) {
    ReportExportFailure(TextOf(kErrorCantLaunchZozuriror));
  } else if (handOff == GZozurirorHandOff::kWaiting) {
    ReportExportFailure(GMessageText(static_cast<uint32_t>(kErrorJobWaiting))
                            .AddArg(GetShownZozurirorName(properties.GetZozurirorName()))
                            .Resolve());
  }
  return handOff != GZozurirorHandOff::kNotSent;
}
