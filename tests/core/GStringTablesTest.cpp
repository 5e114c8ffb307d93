#include "core/messages/GStringTables.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/encodings/GEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/encodings/PWinPlatformEncoding.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/framework/GFramework.h"
#include "tests/support/StringTablesFixture.h"

namespace {

GString WinAnsi(const char* text) { return GString(text, GetWinAnsiEncoding(), true); }

std::string LocalText(uint32_t id) {
  GString text;
  GetLocalString(id, text);
  return Utf8(text);
}

TEST_F(StringTablesTest, StartUpMakesEnglishCurrentAndNeutralUnlisted) {
  EXPECT_EQ(Utf8(GetCurrentLanguage()), "enUS");
  EXPECT_EQ(GetCurrentLanguageUTF8().GetEncoding(), GetUTF8Encoding());
  EXPECT_EQ(Utf8(GetCurrentLanguageUTF8()), "enUS");
  ASSERT_EQ(GetKnownLanguages().GetCount(), 1);
  EXPECT_EQ(Utf8(GetKnownLanguages()[0]), "enUS");
  EXPECT_EQ(GetLanguageTables().GetCount(), 2);
  ASSERT_NE(GetLanguageTable("Neutral"), nullptr);
  EXPECT_TRUE(GetLanguageTable("Neutral")->IsEmpty());
}

TEST_F(StringTablesTest, FrameworkRegistersItsEnglishTables) {
  // Months and patterns 14, units 24, error texts 148, language names 2, document kinds 65.
  EXPECT_EQ(GetLanguageTable("enUS")->GetCount(), 14 + 24 + 148 + 2 + 65);
  const std::map<uint32_t, std::string> samples = {
      {2401, "January"},       {2412, "December"},      {2413, "%2 %1, %3"},
      {2414, "%3:%2:%1"},      {1300, "Points"},        {1325, "Pixels per inch"},
      {1406, "Foot"},          {1500, "pt"},            {1525, "ppi"},
      {921032, "English"},     {921033, "English"},     {7000, "PDF Files"},
      {7212, "Text Document"}, {7218, "ICC Profile"},   {7231, "Temporary File"},
      {kErrorOutOfMemory, "Out of memory"},
      {kErrorUnknown, "An unknown error has occurred"},
  };
  for (const auto& [id, text] : samples) EXPECT_EQ(LocalText(id), text) << id;
  const GLocalString* entry = GetLanguageTable("enUS")->Lookup(2401);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->sourceEncoding, GetWinAnsiEncoding());
  EXPECT_EQ(entry->text.GetEncoding(), GetWinAnsiEncoding());
}

TEST_F(StringTablesTest, ShutDownEmptiesTheRegistry) {
  GetOrCreateLanguageTable("frFR");
  SetStringFileSource("C:/strings", "CSP", 0, 0, 0);
  SetStringFilePrefix("APP");
  GTerminateFramework();
  EXPECT_EQ(GetLanguageTables().GetCount(), 0);
  EXPECT_EQ(GetKnownLanguages().GetCount(), 0);
  EXPECT_TRUE(GetCurrentLanguage().IsEmpty());
  EXPECT_TRUE(GetStringFileSource().folder.IsEmpty());
  EXPECT_TRUE(GetStringFilePrefix().IsEmpty());
  GString text;
  EXPECT_FALSE(GetLocalString(2401, text));

  ASSERT_TRUE(GInitializeFramework());  // balanced by TearDown
  EXPECT_EQ(GetKnownLanguages().GetCount(), 1);
  EXPECT_EQ(LocalText(2401), "January");
}

TEST_F(StringTablesTest, RegisterStringsNumbersNextEntriesFromThePreviousID) {
  const GStringTableEntry entries[] = {
      {kNextStringID, "zero"}, {kNextStringID, "one"}, {500, "five hundred"}, {kNextStringID, "501"},
  };
  RegisterStrings("xxXX", "WinAnsiEncoding", entries, 4);
  const std::map<uint32_t, std::string> expected = {
      {0, "zero"}, {1, "one"}, {500, "five hundred"}, {501, "501"}};
  GLanguageTable* table = GetLanguageTable("xxXX");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetCount(), 4);
  for (const auto& [id, text] : expected) {
    GString found;
    EXPECT_TRUE(GetLocalStringIn("xxXX", id, found));
    EXPECT_EQ(Utf8(found), text);
  }
  EXPECT_EQ(Utf8(GetKnownLanguages()[1]), "xxXX");
}

TEST_F(StringTablesTest, RegisterStringsTurnsEveryLineEndIntoCarriageReturnLineFeed) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"a\nb", "a\r\nb"},         {"a\rb", "a\r\nb"},       {"a\r\nb", "a\r\nb"},
      {"a\n\rb", "a\r\n\r\nb"},  {"\r\r", "\r\n\r\n"},     {"a\n\n", "a\r\n\r\n"},
      {"no line end", "no line end"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const GStringTableEntry entry = {static_cast<uint32_t>(100 + i), cases[i].first};
    RegisterStrings("enUS", "WinAnsiEncoding", &entry, 1);
    EXPECT_EQ(LocalText(entry.id), cases[i].second) << i;
  }
}

TEST_F(StringTablesTest, RegisterStringsConvertsLineEndsOfUnicodeTexts) {
  const char16_t text[] = u"a\nb\r\nc";
  const GStringTableEntry entry = {100, reinterpret_cast<const char*>(text)};
  RegisterStrings("enUS", "UnicodeEncoding", &entry, 1);
  EXPECT_EQ(LocalText(100), "a\r\nb\r\nc");
}

TEST_F(StringTablesTest, RegisterStringsWithAnUnknownEncodingRecordsNoSource) {
  const GStringTableEntry entry = {100, "text"};
  RegisterStrings("enUS", "EBCDIC", &entry, 1);
  EXPECT_EQ(GetLanguageTable("enUS")->Lookup(100)->sourceEncoding, nullptr);
  EXPECT_EQ(LocalText(100), "text");
}

TEST_F(StringTablesTest, EncodingByNameKnowsTheFiveNamesExactly) {
  PWinPlatformEncodingFactory* factory = GetPlatformEncodingFactory();
  const std::vector<std::pair<const char*, GEncoding*>> cases = {
      {"WinAnsiEncoding", GetWinAnsiEncoding()},
      {"MacRomanEncoding", GetMacRomanEncoding()},
      {"UnicodeEncoding", GetUnicodeEncoding()},
      {"UTF8Encoding", GetUTF8Encoding()},
      {"ShiftJISEncoding", factory->GetJapaneseEncoding()},
      {"winansiencoding", nullptr},
      {"ASCIIEncoding", nullptr},
      {"", nullptr},
  };
  for (const auto& [name, encoding] : cases) EXPECT_EQ(EncodingByName(name), encoding) << name;
}

TEST_F(StringTablesTest, StringFileTextsWinOverBuiltInTextsWhicheverComesFirst) {
  GLanguageTable& english = GetOrCreateLanguageTable("enUS");
  const GStringTableEntry builtIn[] = {{100, "built-in 100"}, {101, "built-in 101"}};
  // A string file read before the module registers its table, and one read after it.
  SetString(english, 100, WinAnsi("file 100"), GetWinAnsiEncoding());
  RegisterStrings("enUS", "WinAnsiEncoding", builtIn, 2);
  SetString(english, 101, WinAnsi("file 101"), GetWinAnsiEncoding());
  EXPECT_EQ(LocalText(100), "file 100");
  EXPECT_EQ(LocalText(101), "file 101");

  AddString(english, 100, WinAnsi("added"), nullptr);
  EXPECT_EQ(LocalText(100), "file 100");
}

TEST_F(StringTablesTest, GetLocalStringSearchesNeutralThenCurrentThenEnglish) {
  GLanguageTable& neutral = *GetLanguageTable("Neutral");
  GLanguageTable& french = GetOrCreateLanguageTable("frFR");
  GLanguageTable& english = *GetLanguageTable("enUS");
  SetString(neutral, 1, WinAnsi("neutral 1"), nullptr);
  SetString(french, 1, WinAnsi("french 1"), nullptr);
  SetString(english, 1, WinAnsi("english 1"), nullptr);
  SetString(french, 2, WinAnsi("french 2"), nullptr);
  SetString(english, 2, WinAnsi("english 2"), nullptr);
  SetString(english, 3, WinAnsi("english 3"), nullptr);
  ASSERT_TRUE(SetCurrentLanguage("frFR"));

  const std::map<uint32_t, std::string> expected = {{1, "neutral 1"}, {2, "french 2"}, {3, "english 3"}};
  for (const auto& [id, text] : expected) {
    EXPECT_EQ(LocalText(id), text) << id;
    EXPECT_EQ(Utf8(GetLocalStringRef(id)), text) << id;
  }

  GString out = WinAnsi("stale");
  EXPECT_FALSE(GetLocalString(4, out));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(GetLocalStringRef(4).IsEmpty());
}

TEST_F(StringTablesTest, GetLocalStringInLooksOnlyAtThatLanguage) {
  SetString(GetOrCreateLanguageTable("frFR"), 2, WinAnsi("french 2"), nullptr);
  GString out = WinAnsi("stale");
  EXPECT_FALSE(GetLocalStringIn("frFR", 2401, out));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(GetLocalStringIn("frFR", 2, out));
  EXPECT_EQ(Utf8(out), "french 2");
  EXPECT_FALSE(GetLocalStringIn("enUS", 2, out));
  EXPECT_FALSE(GetLocalStringIn("deDE", 2401, out));
}

// A stand-in for the string-file module: it records each search and loads the texts that its "files" hold
// for the language, as a string file does (replacing texts that are there).
class StringFileSearchTest : public StringTablesTest {
 protected:
  void SetUp() override {
    StringTablesTest::SetUp();
    SetStringFileLoader(&LoadFiles);
  }
  void TearDown() override {
    sSearches.clear();
    sFiles.clear();
    sSeenFolder.clear();
    StringTablesTest::TearDown();
  }

  static int32_t LoadFiles(const GStringFileSource& source, const GString& language) {
    sSearches.push_back(Utf8(language));
    sSeenFolder = Utf8(source.folder.GetPathString());
    if (sThrow) throw std::runtime_error("unreadable string file");
    const auto file = sFiles.find(Utf8(language));
    if (file == sFiles.end()) return 0;
    GLanguageTable& table = GetOrCreateLanguageTable(language);
    for (const auto& [id, text] : file->second) {
      SetString(table, id, WinAnsi(text.c_str()), GetWinAnsiEncoding());
    }
    return 1;
  }

  static inline std::vector<std::string> sSearches;
  static inline std::map<std::string, std::map<uint32_t, std::string>> sFiles;
  static inline std::string sSeenFolder;
  static inline bool sThrow = false;
};

TEST_F(StringFileSearchTest, ALanguageWithoutFilesIsSearchedOnlyOnce) {
  SetStringFileSource("C:/Strings", "CSP", 0, 0, 0);
  EXPECT_FALSE(SetCurrentLanguage("jaJA"));
  EXPECT_EQ(Utf8(GetCurrentLanguage()), "enUS");
  EXPECT_EQ(Utf8(GetCurrentLanguageUTF8()), "enUS");
  EXPECT_FALSE(SetCurrentLanguage("jaJA"));
  GString out;
  EXPECT_FALSE(GetLocalStringIn("jaJA", 2401, out));
  EXPECT_EQ(sSearches, std::vector<std::string>{"jaJA"});
  EXPECT_EQ(sSeenFolder, "C:/Strings");
  EXPECT_EQ(GetKnownLanguages().GetCount(), 1);
}

TEST_F(StringFileSearchTest, ALanguageIsLoadedOnFirstUseAndItsFilesReplaceBuiltInTexts) {
  sFiles["deDE"] = {{2401, "Januar"}, {100, "Hallo"}};
  const GStringTableEntry builtIn = {2401, "Januar (built-in)"};
  RegisterStrings("enUS", "WinAnsiEncoding", &builtIn, 1);
  EXPECT_TRUE(SetCurrentLanguage("deDE"));
  EXPECT_EQ(Utf8(GetCurrentLanguage()), "deDE");
  EXPECT_EQ(Utf8(GetCurrentLanguageUTF8()), "deDE");
  EXPECT_EQ(LocalText(2401), "Januar");
  EXPECT_EQ(LocalText(2402), "February");  // English fallback
  // A module registering German built-in texts later keeps the file's text.
  RegisterStrings("deDE", "WinAnsiEncoding", &builtIn, 1);
  EXPECT_EQ(LocalText(2401), "Januar");
  EXPECT_EQ(sSearches, std::vector<std::string>{"deDE"});
}

TEST_F(StringFileSearchTest, ExistingTablesAreNotSearched) {
  GetOrCreateLanguageTable("frFR");
  EXPECT_TRUE(SetCurrentLanguage("frFR"));
  EXPECT_TRUE(SetCurrentLanguage("Neutral"));
  EXPECT_TRUE(SetCurrentLanguage("enUS"));
  EXPECT_TRUE(sSearches.empty());
}

TEST_F(StringFileSearchTest, ASearchThatFailsReachesTheCallerAndIsNotRepeated) {
  sThrow = true;
  EXPECT_THROW(SetCurrentLanguage("frFR"), std::runtime_error);
  sThrow = false;
  EXPECT_EQ(Utf8(GetCurrentLanguage()), "enUS");
  EXPECT_EQ(GetLanguageTable("frFR"), nullptr);
  EXPECT_EQ(sSearches.size(), 1u);
}

TEST_F(StringFileSearchTest, LanguageCodesMatchExactly) {
  sFiles["frFR"] = {{100, "Bonjour"}};
  EXPECT_FALSE(SetCurrentLanguage("FRFR"));
  EXPECT_TRUE(SetCurrentLanguage("frFR"));
  EXPECT_EQ(sSearches, (std::vector<std::string>{"FRFR", "frFR"}));
}

}  // namespace
