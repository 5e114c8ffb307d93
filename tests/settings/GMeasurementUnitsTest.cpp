#include "settings/GCurrentUnit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/signals/GSignal.h"
#include "settings/GPrefMemoryModule.h"
#include "settings/GPreferences.h"
#include "tests/support/StringTablesFixture.h"

namespace {

using MeasurementUnitsTest = StringTablesTest;

TEST_F(MeasurementUnitsTest, UnitTableInIndexOrder) {
  const std::vector<std::pair<std::string, double>> expected = {
      {"pt", 1.0},  {"p", 12.0},  {"in", 72.0},  {"cm", 28.346456692913385}, {"mm", 2.834645669291339},
      {"m", 2834.645669291339}, {"ft", 864.0},
  };
  ASSERT_EQ(static_cast<size_t>(kMeasurementUnitCount), expected.size());
  for (int32_t i = 0; i < kMeasurementUnitCount; ++i) {
    EXPECT_EQ(GetMeasurementUnit(i).abbreviation, expected[i].first);
    EXPECT_EQ(GetMeasurementUnit(i).pointsPerUnit, expected[i].second);
  }
  EXPECT_EQ(GetMeasurementUnit(-1).pointsPerUnit, 1.0);
  EXPECT_EQ(GetMeasurementUnit(kMeasurementUnitCount).pointsPerUnit, 1.0);
}

TEST_F(MeasurementUnitsTest, FormatLengthInUnit) {
  struct Case {
    double points;
    int32_t decimals;
    int32_t unit;
    std::string text;
  };
  const std::vector<Case> cases = {
      {36.0, 4, kUnitInches, "0.5 in"},
      {1.0, 4, kUnitInches, "0.01389 in"},  // units above 3 points get one more digit
      {1.0, 4, kUnitMillimeters, "0.3528 mm"},
      {1.0, 4, kUnitPicas, "0.08333 p"},
      {1.0 / 3.0, 4, kUnitPoints, "0.3333 pt"},
      {2.0 / 3.0, 4, kUnitPoints, "0.6667 pt"},
      {0.00005, 4, kUnitPoints, "0.0001 pt"},  // half rounds up
      {28.346456692913385, 4, kUnitMillimeters, "10 mm"},
      {2.5 * 28.346456692913385, 3, kUnitCentimeters, "2.5 cm"},
      {-72.0, 4, kUnitInches, "-1 in"},
      {0.0, 4, kUnitFeet, "0 ft"},
      {2834.645669291339, 4, kUnitMeters, "1 m"},
      {12.0, 0, kUnitPoints, "12 pt"},
      {5.0, 4, 99, "5 pt"},  // an unknown unit shows points
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(FormatLengthInUnit(c.points, c.decimals, c.unit)), c.text) << c.points << " " << c.unit;
  }
}

TEST_F(MeasurementUnitsTest, FormatLengthUsesTheCurrentUnitPoints) {
  EXPECT_EQ(GetCurrentUnit(), kUnitPoints);
  EXPECT_EQ(GetCurrentUnitFactor(), 1.0);
  EXPECT_EQ(Utf8(FormatLength(12.25, 4)), "12.25 pt");
}

}  // namespace

namespace {

// Counts the announcements of a unit change.
class UnitChangeCounter : public GReceiver<GEmptyMessage> {
 public:
  UnitChangeCounter() { Subscribe(kUnitChangedSignal); }
  void Receive(uint32_t, const GEmptyMessage&) override { ++count; }
  int count = 0;
};

TEST_F(MeasurementUnitsTest, TheCurrentUnitIsReadFromTheGeneralSection) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> general;
    int32_t unit;
  };
  const std::vector<Case> cases = {
      {"nothing stored", {}, kUnitPoints},
      {"UnitV3", {{"UnitV3", "cm"}}, kUnitCentimeters},
      {"UnitV3 before Unit", {{"UnitV3", "in"}, {"Unit", "mm"}}, kUnitInches},
      {"abbreviations are exact", {{"UnitV3", "CM"}, {"Unit", "mm"}}, kUnitPoints},
      {"an empty UnitV3 still decides", {{"UnitV3", ""}, {"Unit", "mm"}}, kUnitPoints},
      {"the older Unit", {{"Unit", "ft"}}, kUnitFeet},
      {"the oldest index", {{"2", "6"}}, kUnitFeet},
      {"an index outside the table", {{"2", "7"}}, kUnitPoints},
  };
  for (const Case& c : cases) {
    auto* user = new GPrefMemoryModule;
    for (const auto& [key, value] : c.general) user->SetValue("General", key, value);
    GPreferences::AddModule(kPrefModuleUser, user, true);
    EXPECT_EQ(GetCurrentUnit(), c.unit) << c.name;
  }
  GPreferences::Shutdown();
}

TEST_F(MeasurementUnitsTest, SettingTheUnitStoresItsAbbreviationAndAnnouncesIt) {
  auto* user = new GPrefMemoryModule;
  GPreferences::AddModule(kPrefModuleUser, user, true);
  UnitChangeCounter announcements;
  SetCurrentUnit(kUnitCentimeters);
  EXPECT_EQ(Utf8(user->GetValue("General", "UnitV3")), "cm");
  EXPECT_EQ(announcements.count, 1);
  EXPECT_EQ(GetCurrentUnit(), kUnitCentimeters);
  EXPECT_EQ(Utf8(FormatLength(36, 4)), "1.27 cm");
  SetCurrentUnit(kMeasurementUnitCount);
  EXPECT_EQ(Utf8(user->GetValue("General", "UnitV3")), "pt");
  EXPECT_EQ(announcements.count, 2);
  GPreferences::Shutdown();
}

}  // namespace
