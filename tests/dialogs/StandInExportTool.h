// StandInExportTool: the export's tool for tests of the export dialog, over a list of Zozurirors in memory;
// every Zozuriror shares one settings module. It records what the dialog asks of it: the selections, the page
// range, the exports; a test sees the dialog from inside an export through its hook, as the hand-off runs, and
// says how each export ends.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "saveas/GCSPUExportDialogTool.h"
#include "settings/GPrefMemoryModule.h"

class StandInExportTool : public GCSPUExportDialogTool {
 public:
  struct Zozuriror {
    std::string key;
    std::string displayName;
    std::string settingsFolder;
    bool readable = true;
  };
  std::vector<Zozuriror> zozurirors;
  std::set<int32_t> options{kOptionPageRange};
  bool refuseRemoval = false;
  std::string damagedRegistry;  // the registry file the listing calls damaged; empty: none
  std::vector<std::string> selections;
  std::string pageRange;
  bool rangeSet = false;
  int saveCount = 0;
  std::function<void()> onSaveAs;  // runs inside SaveAs, where the export hands the job over
  std::vector<GCSPUExportOutcome> outcomes;  // of the exports in turn; done once they run out
  GPrefMemoryModule settings;

  bool IsOptionEnabled(int32_t key) const override { return options.count(key) > 0; }
  bool ListPluginZozurirors(GArray<GString>& names) override {
    for (const auto& z : zozurirors) names.Append(GString(z.key.c_str()));
    return !zozurirors.empty();
  }
  bool IsListedRegistryDamaged(GString& file) const override {
    if (!damagedRegistry.empty()) file = GString(damagedRegistry.c_str());
    return !damagedRegistry.empty();
  }
  bool GetZozurirorDisplayName(const GString& name, GString& out) override {
    const Zozuriror* z = Find(name);
    if (z == nullptr || !z->readable) return false;
    out = GString(z->displayName.c_str());
    return true;
  }
  bool GetZozurirorSettingsFolder(const GString& name, GString& out) override {
    const Zozuriror* z = Find(name);
    if (z == nullptr) return false;
    out = GString(z->settingsFolder.c_str());
    return true;
  }
  bool RemoveZozurirorFromPlugin(const GString& name) override {
    if (refuseRemoval) return false;
    for (auto it = zozurirors.begin(); it != zozurirors.end(); ++it) {
      if (it->key == Text(name)) {
        zozurirors.erase(it);
        return true;
      }
    }
    return false;
  }
  void SelectZozuriror(const GString& name) override { selections.push_back(Text(name)); }
  GSettingsInterface& GetPluginSettings() override { return settings; }
  void SetPageRange(const GString& text) override {
    rangeSet = true;
    pageRange = Text(text);
  }
  GCSPUExportOutcome SaveAs() override {
    ++saveCount;
    if (onSaveAs) onSaveAs();
    return static_cast<size_t>(saveCount) <= outcomes.size() ? outcomes[saveCount - 1] : GCSPUExportOutcome::kDone;
  }

 private:
  static std::string Text(const GString& text) { return text.GetUTF8().GetCString(); }

  const Zozuriror* Find(const GString& name) const {
    for (const auto& z : zozurirors) {
      if (z.key == Text(name)) return &z;
    }
    return nullptr;
  }
};
