#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/encodings/GGlyphData.h"
#include "core/encodings/GGlyphTables.h"
#include "core/framework/GFramework.h"
#include "tests/support/FrameworkFixture.h"

namespace {

using GGlyphTablesTest = FrameworkTest;

std::vector<std::string> NamesOf(uint16_t code) {
  std::vector<std::string> names;
  if (const GGlyphNames* found = GLookUpGlyphNames(code))
    names.assign(found->begin(), found->end());
  return names;
}

TEST_F(GGlyphTablesTest, GlyphListIsTheAdobeListFollowedByTheDingbatsTwice) {
  EXPECT_EQ(kGlyphListCount, 4574u);
  EXPECT_EQ(kAdobeGlyphListCount, 4200u);
  EXPECT_STREQ(kGlyphList[0].name, "A");
  EXPECT_STREQ(kGlyphList[kAdobeGlyphListCount - 1].name, "zukatakana");
  // 187 dingbats: the ornamental parentheses U+2768..U+2775 of later list editions are not among them.
  EXPECT_EQ((kGlyphListCount - kAdobeGlyphListCount) / 2, 187u);
  EXPECT_TRUE(NamesOf(0x2768).empty());
  // Every name is distinct, so every pair is reachable by its name.
  EXPECT_EQ(GGetGlyphNameCount(), kGlyphListCount);
}

TEST_F(GGlyphTablesTest, NamesOfACodeComeInListOrder) {
  EXPECT_EQ(NamesOf(0x2702), (std::vector<std::string>{"BLACK SCISSORS", "a2"}));
  EXPECT_EQ(NamesOf(0x2660),
            (std::vector<std::string>{"spade", "spadesuitblack", "BLACK SPADE SUIT", "a109"}));
  EXPECT_EQ(NamesOf(0xFB01), (std::vector<std::string>{"fi"}));
  EXPECT_EQ(NamesOf(0x0007), (std::vector<std::string>{"controlBEL"}));
  EXPECT_TRUE(NamesOf(0x0378).empty());
  uint16_t code = 0;
  EXPECT_TRUE(GLookUpGlyphName("a109", code));
  EXPECT_EQ(code, 0x2660);
  EXPECT_FALSE(GLookUpGlyphName("f_i", code));  // the plain list knows no composite names
}

TEST_F(GGlyphTablesTest, CompatibilityMap) {
  EXPECT_EQ(kCompatibilityMapCount, 365u);
  EXPECT_EQ(GGetCompatibilityPairCount(), 365u);
  const struct {
    uint16_t code;
    uint16_t equivalent;
  } cases[] = {
      {0x00B5, 0x03BC},  // micro sign
      {0x017F, 0x0073},  // long s
      {0x03D0, 0x03B2},  // beta symbol
      {0x2002, 0x0020},  // en space
      {0x2000, 0x0020},  // en quad, canonically the en space
      {0x2F00, 0x4E00},  // Kangxi radical one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    uint16_t equivalent = 0;
    ASSERT_TRUE(GLookUpCompatibleChar(c.code, equivalent));
    EXPECT_EQ(equivalent, c.equivalent);
  }
  uint16_t equivalent;
  EXPECT_FALSE(GLookUpCompatibleChar(u'A', equivalent));
  EXPECT_FALSE(GLookUpCompatibleChar(0xFB01, equivalent));  // a ligature is more than one character
  EXPECT_FALSE(GLookUpCompatibleChar(0x00A0, equivalent));  // a no-break space is not a <compat> mapping
}

TEST_F(GGlyphTablesTest, StaticTables) {
  const struct {
    GStaticTable table;
    uint8_t byte;
    int32_t unit;
  } cases[] = {
      {GStaticTable::kWinAnsi, 0xA0, 0x0020},         {GStaticTable::kWinAnsi, 0xAD, 0x002D},
      {GStaticTable::kWinAnsi, 0x7F, 0x2022},         {GStaticTable::kWinAnsi, 0x81, 0x2022},
      {GStaticTable::kWinAnsi, 0x8D, 0x2022},         {GStaticTable::kWinAnsi, 0x8F, 0x2022},
      {GStaticTable::kWinAnsi, 0x90, 0x2022},         {GStaticTable::kWinAnsi, 0x9D, 0x2022},
      {GStaticTable::kWinAnsi, 0x95, 0x2022},         {GStaticTable::kWinAnsi, 0x0A, 0x000A},
      {GStaticTable::kWinAnsi, 0x01, kNoStaticChar},  {GStaticTable::kWinAnsi, 0x80, 0x20AC},
      {GStaticTable::kMacRoman, 0xCA, 0x0020},        {GStaticTable::kMacRoman, 0xDB, 0x00A4},
      {GStaticTable::kMacRoman, 0xAD, kNoStaticChar}, {GStaticTable::kMacRoman, 0xB0, kNoStaticChar},
      {GStaticTable::kMacRoman, 0xF0, kNoStaticChar}, {GStaticTable::kMacRoman, 0x00, 0x0000},
      {GStaticTable::kMacRoman, 0x7F, 0x007F},        {GStaticTable::kMacRoman, 0x8E, 0x00E9},
      {GStaticTable::kPDFDoc, 0x87, 0x00F7},          {GStaticTable::kPDFDoc, 0x8A, 0x002D},
      {GStaticTable::kPDFDoc, 0x09, 0x0009},          {GStaticTable::kPDFDoc, 0x18, 0x02D8},
      {GStaticTable::kPDFDoc, 0xA0, 0x20AC},          {GStaticTable::kPDFDoc, 0x01, kNoStaticChar},
      {GStaticTable::kASCII, 0x06, kNoStaticChar},    {GStaticTable::kASCII, 0x07, 0x0007},
      {GStaticTable::kASCII, 0x7F, 0x007F},           {GStaticTable::kASCII, 0x80, kNoStaticChar},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.table) << " byte " << static_cast<int>(c.byte));
    EXPECT_EQ(GGetStaticChar(c.table, c.byte), c.unit);
  }
}

TEST_F(GGlyphTablesTest, InverseStaticTablesTakeTheLowestByte) {
  const struct {
    GStaticTable table;
    uint16_t unit;
    int32_t byte;
  } cases[] = {
      {GStaticTable::kWinAnsi, 0x2022, 0x95},  // always 0x95, not 0x7F
      {GStaticTable::kWinAnsi, 0x0020, 0x20},  {GStaticTable::kWinAnsi, 0x002D, 0x2D},
      {GStaticTable::kWinAnsi, 0x00A0, -1},    {GStaticTable::kWinAnsi, 0x00AD, -1},
      {GStaticTable::kWinAnsi, 0x20AC, 0x80},  {GStaticTable::kWinAnsi, 0xFFFF, -1},
      {GStaticTable::kPDFDoc, 0x00F7, 0x87},   {GStaticTable::kPDFDoc, 0x002D, 0x2D},
      {GStaticTable::kPDFDoc, 0x2212, -1},     {GStaticTable::kMacRoman, 0x0020, 0x20},
      {GStaticTable::kMacRoman, 0x2022, 0xA5}, {GStaticTable::kASCII, 0x00E9, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.table) << " unit " << c.unit);
    EXPECT_EQ(GGetStaticByte(c.table, c.unit), c.byte);
  }
}

// The tables answer from start-up to shut-down; a later start-up gives the same tables, not ones built again.
TEST(GGlyphTablesLifecycleTest, TablesLiveFromStartUpToShutDownAndAreBuiltOnce) {
  uint16_t code;
  ASSERT_TRUE(GInitializeFramework());
  EXPECT_TRUE(GLookUpGlyphName("A", code));
  EXPECT_EQ(GGetUnicodeTableBuildCount(), 1);
  const GGlyphNames* namesOfA = GLookUpGlyphNames(u'A');
  ASSERT_NE(namesOfA, nullptr);
  GTerminateFramework();
  EXPECT_FALSE(GLookUpGlyphName("A", code));
  EXPECT_EQ(GLookUpGlyphNames(u'A'), nullptr);
  EXPECT_EQ(GGetGlyphNameCount(), 0u);
  // The static tables need no start-up.
  EXPECT_EQ(GGetStaticByte(GStaticTable::kWinAnsi, 0x2022), 0x95);

  const int builds = GGetUnicodeTableBuildCount();
  ASSERT_TRUE(GInitializeFramework());
  EXPECT_EQ(GGetUnicodeTableBuildCount(), builds);
  EXPECT_EQ(GLookUpGlyphNames(u'A'), namesOfA);
  GTerminateFramework();
}

}  // namespace
