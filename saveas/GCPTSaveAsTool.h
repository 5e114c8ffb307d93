// GCPTSaveAsTool: the export dialog's side of one export. It holds the properties of the chosen Zozuriror,
// sends them to the save-as action (signal 106) when the user confirms, and, told the outcome as the
// action's observer, hands the PDF to the Zozuriror application (and the package when the Zozuriror wants
// it) or shows what went wrong through the user-message presenter, under "Export to Zozuriror error": that
// no instance was sent the job, or that it was left waiting for an instance that did not take it in time.
// A cancelled export shows nothing. SaveAs answers how the export ended, for the dialog to close or to stay
// for a page range to be corrected.
//
// The dialog lists the Zozurirors and then asks for the display name of each: the tool keeps the display
// names from the read of the registry that made its last listing and answers the listed names from there, so
// that the dialog reads the registry once per listing and shows the names and display names of one state of
// it. Any other name is looked up in the registry as it is now.
#pragma once

#include <cstdint>
#include <memory>

#include "core/memory/GHashTable.h"
#include "core/signals/GSubject.h"
#include "saveas/GCPTSaveAsProperties.h"
#include "saveas/GCSPUExportDialogTool.h"

class GCPTSaveAsAction;
class GCPTSaveAsOptions;

class GCPTSaveAsTool : public GCSPUExportDialogTool, public GObserverT<> {
 public:
  // Observes the action; neither the action nor the options are owned.
  GCPTSaveAsTool(GCPTSaveAsAction& action, const GCPTSaveAsOptions& options);
  ~GCPTSaveAsTool() override;

  bool IsOptionEnabled(int32_t key) const override;

  bool ListPluginZozurirors(GArray<GString>& names) override;
  bool IsListedRegistryDamaged(GString& file) const override;
  bool GetZozurirorDisplayName(const GString& name, GString& out) override;
  bool GetZozurirorSettingsFolder(const GString& name, GString& out) override;
  bool RemoveZozurirorFromPlugin(const GString& name) override;

  // New properties for the Zozuriror replace the current ones.
  void SelectZozuriror(const GString& name) override;
  // The plug-in settings of the current properties (of no Zozuriror before the first selection).
  GSettingsInterface& GetPluginSettings() override;
  void SetPageRange(const GString& text) override;
  // The outcome is that of the action's notification (done when the action, not enabled, ignored the request).
  GCSPUExportOutcome SaveAs() override;

  void Update(GSubjectT<>* subject, int32_t code) override;

  // The current properties; null before the first selection.
  const GCPTSaveAsProperties* GetProperties() const { return fProperties.get(); }

 private:
  GCPTSaveAsProperties& CurrentProperties();
  // Hands the PDF, and the package when the Zozuriror wants it, to the Zozuriror application; false when no
  // instance was sent the job (a job left waiting is handed over: an instance may still take it).
  bool HandOver();

  std::unique_ptr<GCPTSaveAsProperties> fProperties;
  GHashTable<GString, GString> fListedDisplayNames;  // of the last listing, by name
  bool fListedRegistryDamaged = false;
  GCSPUExportOutcome fOutcome = GCSPUExportOutcome::kDone;  // of the export SaveAs runs
  GCPTSaveAsAction& fAction;
  const GCPTSaveAsOptions& fOptions;
};
