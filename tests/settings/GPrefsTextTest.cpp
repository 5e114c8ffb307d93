#include <gtest/gtest.h>

#include <string>

#include "core/streams/GBufferOutStream.h"
#include "core/streams/GMemoryInStream.h"
#include "settings/GPrefMemoryModule.h"
#include "settings/GPrefsText.h"
#include "tests/settings/PrefsTestSupport.h"
#include "tests/support/FrameworkFixture.h"

namespace {

using GPrefsTextTest = FrameworkTest;

std::string Written(const GPrefModule& module, GEncoding* encoding) {
  GBufferOutStream out;
  WritePrefsText(module, out, encoding);
  return BytesOf(out.GetBytes());
}

bool Read(const std::string& bytes, GPrefSections& sections, GEncoding* encoding) {
  const GBuffer buffer = BytesBuffer(bytes);
  GMemoryInStream in(buffer);
  return ReadPrefsText(sections, in, encoding);
}

TEST_F(GPrefsTextTest, OneSectionInUnicodeIsThisExactFile) {
  GPrefMemoryModule module;
  module.SetValue("A", "k", GString("v"));
  const std::string lines =
      "#BEGINPREFS\r\n"
      "\r\n"
      "\"A\"\r\n"
      "#BEGINDICT\r\n"
      "\"k\" \"v\"\r\n"
      "#ENDDICT\r\n"
      "\r\n"
      "#ENDPREFS\r\n";
  EXPECT_EQ(Written(module, GetUnicodeEncoding()), "\xFF\xFE" + Utf16Bytes(lines));
  EXPECT_EQ(Written(module, GetUTF8Encoding()), lines);  // no byte-order mark in other encodings
}

// The text goes to the stream in one piece, so that a file stream writes it with one system call.
TEST_F(GPrefsTextTest, TheTextReachesTheStreamInOneWrite) {
  class CountingStream : public GBufferOutStream {
   public:
    int32_t Write(const GBuffer& data) override {
      ++writes;
      return GBufferOutStream::Write(data);
    }
    int writes = 0;
  };
  GPrefMemoryModule module;
  module.SetValue("A", "k", GString("v"));
  module.SetValue("B", "k", GString("w"));
  for (GEncoding* encoding : {GetUnicodeEncoding(), GetUTF8Encoding()}) {
    CountingStream out;
    WritePrefsText(module, out, encoding);
    EXPECT_EQ(out.writes, 1);
    EXPECT_EQ(BytesOf(out.GetBytes()), Written(module, encoding));
  }
}

TEST_F(GPrefsTextTest, SectionsWithoutKeysAreNotWritten) {
  GPrefMemoryModule module;
  EXPECT_EQ(Written(module, GetASCIIEncoding()), "#BEGINPREFS\r\n\r\n#ENDPREFS\r\n");
  module.SetValue("Emptied", "k", GString("v"));
  module.RemoveValue("Emptied", "k");
  ASSERT_TRUE(module.HasValue("Emptied", "k") == false);
  GArray<GBuffer> sections;
  module.GetSections(sections);
  EXPECT_EQ(sections.GetCount(), 1);  // the emptied section stays in the module
  EXPECT_EQ(Written(module, GetASCIIEncoding()), "#BEGINPREFS\r\n\r\n#ENDPREFS\r\n");
}

TEST_F(GPrefsTextTest, WrittenModulesReadBackInEveryEncoding) {
  GPrefMemoryModule module;
  module.SetValue("Registry", "Zozuriror A", Utf8Text("#BEGINDICT\r\n\"Path\" \"C:\\\\x\"\r\n#ENDDICT\r\n"));
  module.SetValue("Registry", "Zozuriror B", Utf8Text("tab\there \xE2\x82\xAC"));
  module.SetValue("Plugin", "Unit", GString("mm"));
  // Unicode text is detected from its byte-order mark; text in another encoding is read in that encoding.
  const struct {
    GEncoding* written;
    GEncoding* read;
  } cases[] = {{GetUnicodeEncoding(), nullptr}, {GetUTF8Encoding(), GetUTF8Encoding()},
               {GetWinAnsiEncoding(), GetWinAnsiEncoding()}};
  for (const auto& c : cases) {
    GPrefSections read(kSettingsTableSize);
    ASSERT_TRUE(Read(Written(module, c.written), read, c.read));
    EXPECT_EQ(SectionsOf(read), SectionsOf(module));
  }
}

// Prefs text as another program may write it, and what the reader makes of it.
struct ReadCase {
  const char* name;
  const char* text;
  bool result;
  SectionMap sections;
};

class GPrefsTextReadTest : public FrameworkTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(GPrefsTextReadTest, FollowsTheReadingRules) {
  const ReadCase& c = GetParam();
  GPrefSections sections(kSettingsTableSize);
  sections.Set("Stale", GDictionary(kSettingsTableSize));  // emptied first
  EXPECT_EQ(Read(c.text, sections, GetASCIIEncoding()), c.result);
  EXPECT_EQ(SectionsOf(sections), c.sections);
}

#define ZZ_BLOCK(key, value) "#BEGINDICT\r\n\"" key "\" \"" value "\"\r\n#ENDDICT\r\n"

INSTANTIATE_TEST_SUITE_P(
    Rules, GPrefsTextReadTest,
    ::testing::Values(
        ReadCase{"Complete",
                 "#BEGINPREFS\r\n\r\n\"A\"\r\n" ZZ_BLOCK("k", "1") "\r\n\"B\"\r\n" ZZ_BLOCK(
                     "k", "2") "\r\n#ENDPREFS\r\n",
                 true,
                 {{"A", {{"k", "1"}}}, {"B", {{"k", "2"}}}}},
        ReadCase{"NotStartingWithTheMarker", "\"A\"\r\n" ZZ_BLOCK("k", "1") "#ENDPREFS", false, {}},
        ReadCase{"OtherFirstWord", "#BEGINPREF\r\n\"A\"\r\n" ZZ_BLOCK("k", "1"), false, {}},
        ReadCase{"NoData", "", false, {}},
        ReadCase{"BrokenSecondSection",
                 "#BEGINPREFS\r\n\"A\"\r\n" ZZ_BLOCK("k", "1") "\"B\"\r\n#BEGINDICT\r\n\"k\"\r\n#ENDDICT\r\n"
                                                               "\"C\"\r\n" ZZ_BLOCK("k", "3") "#ENDPREFS\r\n",
                 true,
                 {{"A", {{"k", "1"}}}}},
        ReadCase{"SectionWithoutBlock", "#BEGINPREFS\r\n\"A\"\r\n\"B\"\r\n" ZZ_BLOCK("k", "1"), true, {}},
        ReadCase{"MissingEndMarker",
                 "#BEGINPREFS\r\n\"A\"\r\n" ZZ_BLOCK("k", "1") "\r\n\"B\"\r\n" ZZ_BLOCK("k", "2"),
                 true,
                 {{"A", {{"k", "1"}}}, {"B", {{"k", "2"}}}}},
        ReadCase{"OtherWordAtTheEnd",
                 "#BEGINPREFS\r\n\"A\"\r\n" ZZ_BLOCK("k", "1") "#ENDPREF\r\n",
                 false,
                 {{"A", {{"k", "1"}}}}},
        ReadCase{"DuplicateSectionReplaces",
                 "#BEGINPREFS\r\n\"A\"\r\n#BEGINDICT\r\n\"k\" \"1\"\r\n\"j\" \"2\"\r\n#ENDDICT\r\n"
                 "\"A\"\r\n" ZZ_BLOCK("k", "3") "#ENDPREFS\r\n",
                 true,
                 {{"A", {{"k", "3"}}}}},
        ReadCase{"BlockOnTheNameLine",
                 "#BEGINPREFS \"A\" #BEGINDICT \"k\" \"1\"\r\n#ENDDICT\r\n#ENDPREFS",
                 true,
                 {{"A", {{"k", "1"}}}}},
        ReadCase{"NothingAfterTheEndIsRead",
                 "#BEGINPREFS\r\n\"A\"\r\n" ZZ_BLOCK("k", "1") "#ENDPREFS\r\n\"B\"\r\n" ZZ_BLOCK("k", "2"),
                 true,
                 {{"A", {{"k", "1"}}}}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

#undef ZZ_BLOCK

TEST_F(GPrefsTextTest, SectionNamesAboveASCIIComeBackUnderAnotherName) {
  GPrefMemoryModule module;
  module.SetValue(GBuffer("Caf\xE9"), "k", GString("v"));
  const std::string written = Written(module, GetUnicodeEncoding());
  EXPECT_NE(written.find(Utf16Bytes("\"Caf@\"\r\n")), std::string::npos);

  GPrefSections read(kSettingsTableSize);
  ASSERT_TRUE(Read(written, read, nullptr));
  EXPECT_EQ(SectionsOf(read), (SectionMap{{"Caf@", {{"k", "v"}}}}));
}

TEST_F(GPrefsTextTest, ReadsIntoSectionsWithTextNames) {
  GHashTable<GString, GHashTable<GString, GString>> sections(kSettingsTableSize);
  const GBuffer text(
      "#BEGINPREFS\r\n\"Defaults\"\r\n#BEGINDICT\r\n\"Log\" \"TRUE\"\r\n#ENDDICT\r\n#ENDPREFS");
  GMemoryInStream in(text);
  ASSERT_TRUE(ReadPrefsText(sections, in, nullptr));
  EXPECT_EQ(SectionsOf(sections), (SectionMap{{"Defaults", {{"Log", "TRUE"}}}}));
}

}  // namespace
