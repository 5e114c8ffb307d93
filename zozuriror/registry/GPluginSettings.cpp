#include "zozuriror/registry/GPluginSettings.h"

#include "core/text/GString.h"
#include "settings/GSettingsInterface.h"

namespace {

constexpr char kBleedChoice[] = "BleedChoice";
constexpr char kMarkWeight[] = "MarkWeight";
constexpr char kTrue[] = "true";
constexpr char kFalse[] = "false";

// The names of an enumeration's values; the one at fallback stands for every value without a name of its own.
struct NamedValues {
  const char* names[3];
  int32_t fallback;

  int32_t Read(const GString& text) const {
    for (int32_t value = 0; value < 3; ++value) {
      if (value != fallback && text == GString(names[value])) return value;
    }
    return fallback;
  }
  const char* Name(int32_t value) const { return value >= 0 && value < 3 ? names[value] : names[fallback]; }
};

constexpr NamedValues kBleedChoices = {{"BleedNotSet", "BleedValueSet", "BleedUseDocSettingsSet"}, kBleedNotSet};
constexpr NamedValues kMarkWeights = {{"MarkWeight0125", "MarkWeight025", "MarkWeight050"}, kMarkWeight025};

const GString& GetText(const GSettingsInterface& settings, const GBuffer& key) {
  return settings.GetValue(kPluginSettingsSection, key);
}

void SetText(GSettingsInterface& settings, const GBuffer& key, const GString& text) {
  settings.SetValue(kPluginSettingsSection, key, text);
}

}  // namespace

bool GetPluginBool(const GSettingsInterface& settings, const GBuffer& key) {
  return GetText(settings, key) == GString(kTrue);
}

void SetPluginBool(GSettingsInterface& settings, const GBuffer& key, bool value) {
  SetText(settings, key, GString(value ? kTrue : kFalse));
}

double GetPluginDouble(const GSettingsInterface& settings, const GBuffer& key) {
  return GetText(settings, key).ToDouble();
}

void SetPluginDouble(GSettingsInterface& settings, const GBuffer& key, double value) {
  SetText(settings, key, GString(value, "%f"));
}

int32_t GetBleedChoice(const GSettingsInterface& settings) { return kBleedChoices.Read(GetText(settings, kBleedChoice)); }

void SetBleedChoice(GSettingsInterface& settings, int32_t choice) {
  SetText(settings, kBleedChoice, GString(kBleedChoices.Name(choice)));
}

int32_t GetMarkWeight(const GSettingsInterface& settings) { return kMarkWeights.Read(GetText(settings, kMarkWeight)); }

void SetMarkWeight(GSettingsInterface& settings, int32_t weight) {
  SetText(settings, kMarkWeight, GString(kMarkWeights.Name(weight)));
}
