// The plug-in settings of a Zozuriror: typed values kept as texts in the section "PluginSettings" of the
// Zozuriror's settings (the "Project/Project.prefs" of its package). Booleans are "true" / "false" (only
// "true" reads as true); reals the text of "%f" without trailing zeros (an absent or empty value reads as 0);
// the bleed choice and the mark weight are named texts. Texts compare exactly, letter case included.
#pragma once

#include <cstdint>

#include "core/text/GBuffer.h"

class GSettingsInterface;

constexpr char kPluginSettingsSection[] = "PluginSettings";

// Boolean keys ("UserSettings" is only read).
constexpr char kPluginIncludeFilePackage[] = "IncludeFilePackage";
constexpr char kPluginBleed[] = "Bleed";
constexpr char kPluginBleedSlugArea[] = "BleedSlugArea";
constexpr char kPluginColorBars[] = "ColorBars";
constexpr char kPluginPageInfo[] = "PageInfo";
constexpr char kPluginPrinterRegistration[] = "PrinterRegistration";
constexpr char kPluginTrim[] = "Trim";
constexpr char kPluginPrintSpreads[] = "PrintSpreads";
constexpr char kPluginPrinterMarks[] = "PrinterMarks";
constexpr char kPluginUserSettings[] = "UserSettings";
// Real keys.
constexpr char kPluginBleedTopValue[] = "BleedTopValue";
constexpr char kPluginBleedBottomValue[] = "BleedBottomValue";
constexpr char kPluginBleedInsideValue[] = "BleedInsideValue";
constexpr char kPluginBleedOutsideValue[] = "BleedOutsideValue";
constexpr char kPluginMarkOffset[] = "MarkOffset";

// Bleed choices: none, the values of the settings, the document's.
enum GBleedChoice : int32_t { kBleedNotSet = 0, kBleedValueSet = 1, kBleedUseDocSettingsSet = 2 };
// Mark weights, which are also the indexes of the PDF settings panel's list: 0.125, 0.25 and 0.5 points.
enum GMarkWeight : int32_t { kMarkWeight0125 = 0, kMarkWeight025 = 1, kMarkWeight050 = 2 };

bool GetPluginBool(const GSettingsInterface& settings, const GBuffer& key);
void SetPluginBool(GSettingsInterface& settings, const GBuffer& key, bool value);
double GetPluginDouble(const GSettingsInterface& settings, const GBuffer& key);
void SetPluginDouble(GSettingsInterface& settings, const GBuffer& key, double value);
// "BleedValueSet" reads as 1, "BleedUseDocSettingsSet" as 2, anything else as 0; a value other than 1 and 2
// is written as "BleedNotSet".
int32_t GetBleedChoice(const GSettingsInterface& settings);
void SetBleedChoice(GSettingsInterface& settings, int32_t choice);
// "MarkWeight0125" reads as 0, "MarkWeight050" as 2, anything else as 1; a value other than 0 and 2 is
// written as "MarkWeight025".
int32_t GetMarkWeight(const GSettingsInterface& settings);
void SetMarkWeight(GSettingsInterface& settings, int32_t weight);
