// The typed plug-in settings of a Zozuriror: which texts they write and how texts read back.
#include <gtest/gtest.h>

#include <string>

#include "settings/GPrefMemoryModule.h"
#include "tests/settings/PrefsTestSupport.h"
#include "tests/support/FrameworkFixture.h"
#include "zozuriror/registry/GPluginSettings.h"

namespace {

class PluginSettingsTest : public FrameworkTest {
 protected:
  std::string Stored(const char* key) const { return Utf8Of(fSettings.GetValue(kPluginSettingsSection, key)); }
  void Store(const char* key, const char* text) { fSettings.SetValue(kPluginSettingsSection, key, GString(text)); }

  GPrefMemoryModule fSettings;
};

TEST_F(PluginSettingsTest, BooleansAreTrueOnlyForTheTextTrue) {
  SetPluginBool(fSettings, kPluginBleed, true);
  EXPECT_EQ(Stored(kPluginBleed), "true");
  EXPECT_TRUE(GetPluginBool(fSettings, kPluginBleed));
  SetPluginBool(fSettings, kPluginBleed, false);
  EXPECT_EQ(Stored(kPluginBleed), "false");
  for (const char* text : {"TRUE", "1", "yes", " true", ""}) {
    Store(kPluginUserSettings, text);
    EXPECT_FALSE(GetPluginBool(fSettings, kPluginUserSettings)) << text;
  }
  EXPECT_FALSE(GetPluginBool(fSettings, kPluginTrim));  // absent
}

TEST_F(PluginSettingsTest, RealsAreWrittenWithoutTrailingZerosAndAbsentOnesReadAsZero) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{3.0, "3"}, {2.5, "2.5"}, {0.125, "0.125"}, {-1.75, "-1.75"}, {0.0, "0"}, {1.0 / 3, "0.333333"}};
  for (const auto& c : cases) {
    SetPluginDouble(fSettings, kPluginBleedTopValue, c.value);
    EXPECT_EQ(Stored(kPluginBleedTopValue), c.text);
  }
  Store(kPluginMarkOffset, "4.25");
  EXPECT_DOUBLE_EQ(GetPluginDouble(fSettings, kPluginMarkOffset), 4.25);
  Store(kPluginMarkOffset, "wide");
  EXPECT_DOUBLE_EQ(GetPluginDouble(fSettings, kPluginMarkOffset), 0.0);
  EXPECT_DOUBLE_EQ(GetPluginDouble(fSettings, kPluginBleedInsideValue), 0.0);
}

TEST_F(PluginSettingsTest, TheBleedChoiceAndTheMarkWeightAreNamedTexts) {
  const struct {
    int32_t value;
    const char* bleed;
    const char* weight;
  } written[] = {{0, "BleedNotSet", "MarkWeight0125"}, {1, "BleedValueSet", "MarkWeight025"},
                 {2, "BleedUseDocSettingsSet", "MarkWeight050"}, {7, "BleedNotSet", "MarkWeight025"},
                 {-1, "BleedNotSet", "MarkWeight025"}};
  for (const auto& c : written) {
    SetBleedChoice(fSettings, c.value);
    SetMarkWeight(fSettings, c.value);
    EXPECT_EQ(Stored("BleedChoice"), c.bleed) << c.value;
    EXPECT_EQ(Stored("MarkWeight"), c.weight) << c.value;
  }

  EXPECT_EQ(GetBleedChoice(fSettings), kBleedNotSet);  // "BleedNotSet" from the last row
  fSettings.RemoveValue(kPluginSettingsSection, "MarkWeight");
  EXPECT_EQ(GetMarkWeight(fSettings), kMarkWeight025);  // absent
  const struct {
    const char* text;
    int32_t bleed;
    int32_t weight;
  } read[] = {{"BleedValueSet", 1, 1}, {"BleedUseDocSettingsSet", 2, 1}, {"MarkWeight0125", 0, 0},
              {"MarkWeight050", 0, 2}, {"bleedvalueset", 0, 1}, {"", 0, 1}};
  for (const auto& c : read) {
    Store("BleedChoice", c.text);
    Store("MarkWeight", c.text);
    EXPECT_EQ(GetBleedChoice(fSettings), c.bleed) << c.text;
    EXPECT_EQ(GetMarkWeight(fSettings), c.weight) << c.text;
  }
}

}  // namespace
