#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/streams/GBufferOutStream.h"
#include "core/streams/GText2BinStream.h"
#include "settings/GDictText.h"
#include "tests/settings/PrefsTestSupport.h"
#include "tests/support/FrameworkFixture.h"

namespace {

using GDictTextTest = FrameworkTest;

GDictionary OneEntry(const GString& value) {
  GDictionary dictionary(kSettingsTableSize);
  dictionary.Set("k", value);
  return dictionary;
}

std::string BlockText(const GDictionary& dictionary) {
  GString text;
  WriteDictText(dictionary, text);
  return Utf8Of(text);
}

// Reads one block from bytes in the encoding.
bool ReadBlock(const std::string& bytes, GDictionary& dictionary, GEncoding* encoding) {
  MemoryTextReader reader(bytes, encoding);
  return ReadDictText(dictionary, reader.Text());
}

TEST_F(GDictTextTest, WritesOneQuotedLinePerEntryBetweenTheMarkers) {
  GString text;
  WriteDictText(OneEntry(GString("v")), text);
  EXPECT_EQ(text.GetEncoding(), GetUnicodeEncoding());
  EXPECT_EQ(Utf8Of(text), "#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n");

  WriteDictText(GDictionary(kSettingsTableSize), text);  // replaces what out held
  EXPECT_EQ(Utf8Of(text), "#BEGINDICT\r\n#ENDDICT\r\n");
}

TEST_F(GDictTextTest, WritesThroughATextStreamInItsEncoding) {
  const GDictionary dictionary = OneEntry(Utf8Text("caf\xC3\xA9"));
  for (GEncoding* encoding : {GetUTF8Encoding(), GetUnicodeEncoding()}) {
    GBufferOutStream bytes;
    GText2BinStream out(bytes, encoding);
    WriteDictText(dictionary, out);
    const GString written(bytes.GetBytes(), encoding, true);
    EXPECT_EQ(Utf8Of(written), "#BEGINDICT\r\n\"k\" \"caf\xC3\xA9\"\r\n#ENDDICT\r\n");
  }
}

// Each special character of a value: how it is written, and how the written form reads back.
struct EscapeCase {
  const char* value;
  const char* written;
  const char* readBack;
};

class GDictTextEscapeTest : public FrameworkTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(GDictTextEscapeTest, ValueIsEscapedAndReadsBack) {
  const EscapeCase& c = GetParam();
  const std::string block = BlockText(OneEntry(GString(c.value)));
  EXPECT_EQ(block, std::string("#BEGINDICT\r\n\"k\" \"") + c.written + "\"\r\n#ENDDICT\r\n");

  GDictionary read(kSettingsTableSize);
  ASSERT_TRUE(ReadBlock(block, read, GetASCIIEncoding()));
  EXPECT_EQ(EntriesOf(read), (EntryMap{{"k", c.readBack}}));
}

INSTANTIATE_TEST_SUITE_P(
    Characters, GDictTextEscapeTest,
    ::testing::Values(EscapeCase{"a\tb", "a\\tb", "a\tb"}, EscapeCase{"a\r\nb", "a\\nb", "a\r\nb"},
                      EscapeCase{"a\nb", "a\\nb", "a\r\nb"},  // a lone LF comes back as CR LF
                      EscapeCase{"a\rb", "a\\nb", "a\r\nb"}, EscapeCase{"a\n\rb", "a\\nb", "a\r\nb"},
                      EscapeCase{"a\n\nb", "a\\n\\nb", "a\r\n\r\nb"},
                      EscapeCase{"say \"hi\"", "say \\\"hi\\\"", "say \"hi\""},
                      EscapeCase{"C:\\dir\\", "C:\\\\dir\\\\", "C:\\dir\\"},
                      EscapeCase{"it's", "it's", "it's"}, EscapeCase{"", "", ""}));

// A block as another program may write it, and what the reader makes of it.
struct ReadCase {
  const char* name;
  const char* text;
  bool result;
  EntryMap entries;  // what the dictionary holds afterwards, also after a failure
};

class GDictTextReadTest : public FrameworkTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(GDictTextReadTest, FollowsTheReadingRules) {
  const ReadCase& c = GetParam();
  GDictionary dictionary(kSettingsTableSize);
  dictionary.Set("stale", GString("x"));  // emptied first
  EXPECT_EQ(ReadBlock(c.text, dictionary, GetASCIIEncoding()), c.result);
  EXPECT_EQ(EntriesOf(dictionary), c.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, GDictTextReadTest,
    ::testing::Values(
        ReadCase{"Empty", "#BEGINDICT\r\n#ENDDICT\r\n", true, {}},
        ReadCase{"LineFeedLinesAndRawLineEndsInValues",
                 "#BEGINDICT\n\"a\" \"x\\ny\"\n\"b\" \"raw\nline\"\n\"c\" \"raw\r\nline\"\n#ENDDICT\n",
                 true,
                 {{"a", "x\r\ny"}, {"b", "raw\nline"}, {"c", "raw\r\nline"}}},
        ReadCase{"UnknownEscapeKeepsBoth",
                 "#BEGINDICT\r\n\"k\" \"a\\qb\\'c\"\r\n#ENDDICT",
                 true,
                 {{"k", "a\\qb'c"}}},
        ReadCase{"ExtraWordsAfterTheValue",
                 "#BEGINDICT\r\n\"k\" \"v\" more \"words\"\r\n#ENDDICT",
                 true,
                 {{"k", "v"}}},
        ReadCase{"BlanksAroundTheEntry", "#BEGINDICT\r\n\t \"k\"\t\"v\" \r\n#ENDDICT", true, {{"k", "v"}}},
        ReadCase{"MissingValue", "#BEGINDICT\r\n\"a\" \"1\"\r\n\"k\"\r\n#ENDDICT\r\n", false, {{"a", "1"}}},
        ReadCase{"ValueOnTheNextLine", "#BEGINDICT\r\n\"k\"\r\n\"v\"\r\n#ENDDICT\r\n", false, {}},
        ReadCase{"EntryOnTheMarkerLine", "#BEGINDICT \"k\" \"v\"\r\n#ENDDICT\r\n", true, {{"k", "v"}}},
        ReadCase{"BlankLinesAfterTheMarker",
                 "\r\n #BEGINDICT\r\n\r\n\r\n\"k\" \"v\"\r\n#ENDDICT",
                 true,
                 {{"k", "v"}}},
        ReadCase{"BlankLineBetweenEntries",
                 "#BEGINDICT\r\n\"a\" \"1\"\r\n\r\n\"b\" \"2\"\r\n#ENDDICT",
                 false,
                 {{"a", "1"}}},
        ReadCase{"AnyHashWordEnds", "#BEGINDICT\r\n\"k\" \"v\"\r\n#END\r\n", true, {{"k", "v"}}},
        ReadCase{"EndOfDataInsteadOfTheEnd", "#BEGINDICT\r\n\"k\" \"v\"\r\n", false, {{"k", "v"}}},
        ReadCase{"OtherWordInsteadOfTheEnd", "#BEGINDICT\r\nk v\r\n#ENDDICT", false, {}},
        ReadCase{"LaterDuplicateWins",
                 "#BEGINDICT\r\n\"k\" \"1\"\r\n\"j\" \"2\"\r\n\"k\" \"3\"\r\n#ENDDICT",
                 true,
                 {{"k", "3"}, {"j", "2"}}},
        ReadCase{"UnterminatedValue",
                 "#BEGINDICT\r\n\"a\" \"1\"\r\n\"k\" \"v\r\n#ENDDICT\r\n",
                 false,
                 {{"a", "1"}}},
        ReadCase{"UnterminatedKey", "#BEGINDICT\r\n\"k", false, {}},
        ReadCase{"NoBeginMarker", "#BEGINDIC\r\n\"k\" \"v\"\r\n#ENDDICT", false, {}},
        ReadCase{"NoData", "", false, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(GDictTextTest, ReadingStopsAfterTheEndLine) {
  MemoryTextReader reader("#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT ignored \"words\"\r\nNEXT",
                          GetASCIIEncoding());
  GDictionary dictionary(kSettingsTableSize);
  ASSERT_TRUE(ReadDictText(dictionary, reader.Text()));
  GString word;
  ASSERT_TRUE(reader.Text().ReadWord(word));
  EXPECT_EQ(Utf8Of(word), "NEXT");
}

TEST_F(GDictTextTest, ReadsTheBytesOfATextInItsOwnEncoding) {
  GDictionary written(kSettingsTableSize);
  written.Set("name", Utf8Text("Zo\xC3\xAB \"1\""));
  written.Set("path", GString("C:\\Jobs\\"));
  GString text;
  WriteDictText(written, text);  // UTF-16

  GDictionary read(kSettingsTableSize);
  ASSERT_TRUE(ReadDictText(read, text));
  EXPECT_EQ(EntriesOf(read), EntriesOf(written));
  EXPECT_EQ(read.Lookup("name")->GetEncoding(), GetUnicodeEncoding());

  ASSERT_TRUE(ReadDictText(read, GString(text.GetAs(GetUTF8Encoding()), GetUTF8Encoding(), true)));
  EXPECT_EQ(EntriesOf(read), EntriesOf(written));
  EXPECT_EQ(read.Lookup("name")->GetEncoding(), GetUTF8Encoding());
}

TEST_F(GDictTextTest, KeysOutsideASCIIAreReplacedBothWays) {
  GDictionary written(kSettingsTableSize);
  written.Set(GBuffer("caf\xE9"), GString("v"));
  const std::string block = BlockText(written);
  EXPECT_EQ(block, "#BEGINDICT\r\n\"caf@\" \"v\"\r\n#ENDDICT\r\n");

  GDictionary read(kSettingsTableSize);
  ASSERT_TRUE(ReadDictText(read, Utf8Text("#BEGINDICT\r\n\"\xC3\xA9t\xC3\xA9\" \"v\"\r\n#ENDDICT")));
  EXPECT_EQ(EntriesOf(read), (EntryMap{{"@t@", "v"}}));
}

TEST_F(GDictTextTest, DictionariesWithTextKeysUseTheSameForm) {
  GHashTable<GString, GString> written(kSettingsTableSize);
  written.Set(GString("enUS"), GString("English"));
  written.Set(Utf8Text("fr\"FR"), Utf8Text("Fran\xC3\xA7"
                                           "ais"));
  GString text;
  WriteDictText(written, text);

  GHashTable<GString, GString> read(kSettingsTableSize);
  ASSERT_TRUE(ReadDictText(read, text));
  EXPECT_EQ(EntriesOf(read), EntriesOf(written));
  EXPECT_EQ(read.Lookup(GString("enUS"))->GetEncoding(), GetUnicodeEncoding());
}

const GBuffer& KeyBytes(const GBuffer& key) { return key; }
const GBuffer& KeyBytes(const GString& key) { return key.GetBuffer(); }

// Everything a read leaves: the answer, and each entry's key bytes, value bytes and value encoding.
template <typename K>
std::string ReadOutcome(bool result, const GHashTable<K, GString>& dictionary) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : dictionary) {
    const GString& value = entry.GetValue();
    entries[BytesOf(KeyBytes(entry.GetKey()))] =
        BytesOf(value.GetBuffer()) + (value.GetEncoding() == GetUTF8Encoding() ? " (UTF-8)" : " (other)");
  }
  std::string outcome = result ? "true" : "false";
  for (const auto& [key, value] : entries) outcome += "\n[" + key + "] = [" + value + "]";
  return outcome;
}

template <typename K>
void ExpectBothReadsAlike(const GString& text) {
  GHashTable<K, GString> fromStream(kSettingsTableSize);
  MemoryTextReader reader(BytesOf(text.GetBuffer()), text.GetEncoding());
  const bool streamResult = ReadDictText(fromStream, reader.Text());
  GHashTable<K, GString> fromText(kSettingsTableSize);
  fromText.Set(K("stale"), GString("x"));
  const bool textResult = ReadDictText(fromText, text);
  EXPECT_EQ(ReadOutcome(textResult, fromText), ReadOutcome(streamResult, fromStream));
}

// The bytes as a text in each encoding that is read in memory: ASCII, UTF-8, and UTF-16 with each byte
// widened to a unit.
void ExpectBothReadsAlikeInEachEncoding(const std::string& bytes) {
  SCOPED_TRACE(bytes);
  const GString texts[] = {GString(BytesBuffer(bytes), GetASCIIEncoding(), true),
                           GString(BytesBuffer(bytes), GetUTF8Encoding(), true),
                           GString(BytesBuffer(Utf16Bytes(bytes)), GetUnicodeEncoding(), true)};
  for (const GString& text : texts) {
    ExpectBothReadsAlike<GBuffer>(text);
    ExpectBothReadsAlike<GString>(text);
  }
}

// A text held in memory is read without a stream where its encoding allows; it must read exactly as the
// stream reads the same bytes, whatever they hold.
TEST_P(GDictTextReadTest, TextInMemoryReadsAsTheStream) { ExpectBothReadsAlikeInEachEncoding(GetParam().text); }

TEST_F(GDictTextTest, TextInMemoryReadsOddBytesAsTheStream) {
  using namespace std::string_literals;
  const std::string texts[] = {
      "\xEF\xBB\xBF#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT",       // a UTF-8 byte-order mark
      "#BEGINDICT\r\"k\" \"v\"\r\"j\" \"w\"\r#ENDDICT\r",        // carriage returns alone
      "#BEGINDICT\r\n\"\xC3\xA9t\xC3\xA9\" \"caf\xC3\xA9\"\r\n#ENDDICT",  // letters outside ASCII
      "#BEGINDICT\r\n\"\xFF\xFE\" \"\xC3\"\r\n#ENDDICT",          // bytes that are no UTF-8
      "#BEGINDICT\r\n\"k\" \"v\"\r\n#END\xFF\r\n",                // an end word that is no UTF-8
      "#BEGINDICT\r\n\"k\" \"v\"\r\n#\xC3\xA9\r\n",                // an end word outside ASCII
      "#BEGINDICT\r\n\"k\0\x01\" \"a\0b\"\r\n#ENDDICT"s,          // zero and control characters
      "#BEGINDICT\r\n\"k\x01\" \"v\"\r\n\"\x7F\" \"w\"\r\n#ENDDICT",   // control characters in keys
      "#BEGINDICT\r\n\"k\" \"v\"\r\n#\x02" "END\r\n",                   // ... in the end word
      "#BEGINDICT\r\n\"k\" \"v\"\r\n#\x7F" "END\r\n",
      "#BEGINDICT\r\n\"\" \"\"\r\n\"\\\"\" \"\\\\\\t\\n\\x\"\r\n#ENDDICT",  // empty items, escapes
      "#BEGINDICT\r\n\"k\" \"v\\",                                // a backslash at the very end
      "#BEGINDICT\r\n\"k\\\"",                                    // an escaped quote, then the end
      "#BEGINDICT\r\n\"k\" \t",                                   // blanks, then the end
      "  \t\r\n",                                                 // white space only
  };
  for (const std::string& text : texts) ExpectBothReadsAlikeInEachEncoding(text);
}

// UTF-16 of its own: byte-order marks (the other order makes the reader swap the bytes), an odd byte at the
// end, lone surrogates and characters that compose.
TEST_F(GDictTextTest, UTF16TextInMemoryReadsAsTheStream) {
  const std::string entry = Utf16Bytes("#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT");
  // In the other order, only characters that normalising the text leaves alone in this order either.
  std::string otherOrder;
  for (const char c : std::string("#BEGINDICT\t#ENDDICT")) otherOrder += std::string(1, '\0') + c;
  const std::string loneSurrogate("\x00\xD8", 2);
  const std::string texts[] = {
      "\xFF\xFE" + entry,
      "\xFE\xFF" + otherOrder,
      entry + "x",
      Utf16Bytes("#BEGINDICT\r\n\"k\" \"v\"\r\n#END") + loneSurrogate + Utf16Bytes("\r\n"),
      Utf16Bytes("#BEGINDICT\r\n\"") + loneSurrogate + Utf16Bytes("\" \"") + loneSurrogate + Utf16Bytes("\"\r\n#ENDDICT"),
      Utf16Bytes("#BEGINDICT\r\n\"e") + std::string("\x01\x03", 2) + Utf16Bytes("\" \"e") + std::string("\x01\x03", 2) +
          Utf16Bytes("\"\r\n#ENDDICT"),
  };
  for (const std::string& bytes : texts) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    const GString text(BytesBuffer(bytes), GetUnicodeEncoding(), true);
    ExpectBothReadsAlike<GBuffer>(text);
    ExpectBothReadsAlike<GString>(text);
  }
}

}  // namespace
