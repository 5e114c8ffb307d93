#include "illustrator/GAICSSaveAsParameters.h"

#include <cmath>
#include <cstdint>

#include "saveas/GCPTSaveAsProperties.h"
#include "zozuriror/registry/GPluginSettings.h"

namespace {

constexpr char kPdfFormat[] = "PDF File Format";

GAICSActionParameter Boolean(HostKey key, bool value) {
  GAICSActionParameter parameter;
  parameter.fKey = key;
  parameter.fType = GAICSActionParameter::Type::kBoolean;
  parameter.fBoolean = value;
  return parameter;
}

GAICSActionParameter Text(HostKey key, const GString& value) {
  GAICSActionParameter parameter;
  parameter.fKey = key;
  parameter.fType = GAICSActionParameter::Type::kText;
  parameter.fText = value;
  return parameter;
}

// The setting as whole points; false when it is no number a 32-bit integer can hold.
bool ReadPoints(const GSettingsInterface& settings, const char* key, GAICSActionParameter& parameter) {
  const double value = GetPluginDouble(settings, key);
  // Truncation toward zero is defined exactly for the values strictly between these two.
  constexpr double kBelowRange = -2147483649.0;
  constexpr double kAboveRange = 2147483648.0;
  if (!std::isfinite(value) || value <= kBelowRange || value >= kAboveRange) return false;
  // A negative bleed or offset means none: the host takes only lengths of zero or more.
  parameter.fInteger = value < 0 ? 0 : static_cast<int32_t>(value);
  return true;
}

bool Points(const GSettingsInterface& settings, HostKey key, const char* setting, GArray<GAICSActionParameter>& out) {
  GAICSActionParameter parameter;
  parameter.fKey = key;
  parameter.fType = GAICSActionParameter::Type::kInteger;
  if (!ReadPoints(settings, setting, parameter)) return false;
  out.Append(parameter);
  return true;
}

}  // namespace

bool MakeSaveAsParameters(const GCPTSaveAsProperties& properties, GArray<GAICSActionParameter>& out) {
  const GSettingsInterface& settings = properties.GetPluginSettings();
  GArray<GAICSActionParameter> parameters;
  parameters.Append(Text(kHostFormatKey, kPdfFormat));
  parameters.Append(Boolean(kHostFormatOptionsKey, false));
  const int32_t bleedChoice = GetBleedChoice(settings);
  if (bleedChoice == kBleedValueSet) {
    // Left and right are the inside and the outside of a spread's page.
    if (!Points(settings, kHostBleedTopKey, kPluginBleedTopValue, parameters) ||
        !Points(settings, kHostBleedBottomKey, kPluginBleedBottomValue, parameters) ||
        !Points(settings, kHostBleedLeftKey, kPluginBleedInsideValue, parameters) ||
        !Points(settings, kHostBleedRightKey, kPluginBleedOutsideValue, parameters)) {
      return false;
    }
  }
  if (bleedChoice == kBleedUseDocSettingsSet) parameters.Append(Boolean(kHostDocumentBleedKey, true));
  if (GetPluginBool(settings, kPluginTrim)) parameters.Append(Boolean(kHostTrimMarksKey, true));
  if (GetPluginBool(settings, kPluginPrinterRegistration)) {
    parameters.Append(Boolean(kHostRegistrationMarksKey, true));
  }
  if (GetPluginBool(settings, kPluginColorBars)) parameters.Append(Boolean(kHostColorBarsKey, true));
  if (GetPluginBool(settings, kPluginPageInfo)) parameters.Append(Boolean(kHostPageInfoKey, true));
  // An offset that is no number is refused like an offset too large, not left out as one of 0.
  const double markOffset = GetPluginDouble(settings, kPluginMarkOffset);
  if ((markOffset > 0 || std::isnan(markOffset)) &&
      !Points(settings, kHostMarkOffsetKey, kPluginMarkOffset, parameters)) {
    return false;
  }
  if (properties.GetPageRangeFlag() != 0) {
    parameters.Append(Boolean(kHostPageRangeChoiceKey, true));
    parameters.Append(Boolean(kHostAllPagesKey, false));
    parameters.Append(Text(kHostPageRangeKey, properties.GetPageRange()));
  }
  out = parameters;
  return true;
}
