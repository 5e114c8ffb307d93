#include "settings/GStringFileReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/encodings/GEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/streams/GMemoryInStream.h"
#include "core/text/GUTF16.h"
#include "tests/support/StringTablesFixture.h"

namespace {

// A parser that records every entry as "language id=text" and the encoding of its table.
class RecordingReader : public GStringFileReaderBase {
 public:
  RecordingReader() : GStringFileReaderBase(GPathName()) {}

  std::string Parse(const std::string& bytes) {
    const GBuffer data(bytes.data(), static_cast<int32_t>(bytes.size()));
    GMemoryInStream source(data);
    GStringFileReaderBase::Parse(source);
    std::string joined;
    for (const std::string& entry : fEntries) joined += (joined.empty() ? "" : "; ") + entry;
    return joined;
  }
  const std::vector<GEncoding*>& GetEncodings() const { return fEncodings; }

 protected:
  void AddString(uint32_t id, const GString& text) override {
    fEntries.push_back(Utf8(GetTableLanguage()) + " " + std::to_string(id) + "=" + Utf8(text));
    fEncodings.push_back(GetTableEncoding());
  }

 private:
  std::vector<std::string> fEntries;
  std::vector<GEncoding*> fEncodings;
};

std::string ParseText(const std::string& text) { return RecordingReader().Parse(text); }

// The text as UTF-16 bytes with a byte-order mark, in either byte order.
std::string Utf16WithMark(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

struct ParseCase {
  const char* name;
  std::string file;
  std::string entries;
};

using StringFileReaderTest = StringTablesTest;

TEST_F(StringFileReaderTest, ReadsTablesAsTheFormatSays) {
  const ParseCase cases[] = {
      {"IDs count on from the previous entry",
       "StringTable German WinAnsiEncoding\r\n\tString\t5,\t\"a\"\r\n\tString\tNext,\t\"b\"\r\n"
       "\tString\tNext,\t\"c\"\r\nEndStringTable\r\n",
       "deDE 5=a; deDE 6=b; deDE 7=c"},
      {"a first Next, gives 1", "StringTable French X\nString Next, \"x\"\nEndStringTable\n", "frFR 1=x"},
      {"ID words",
       "StringTable xxXX A\nString 30060000,\nString -1, \"minus\"\nString abc \"zero\"\n"
       "String +12x \"twelve\"\nEndStringTable\n",
       "xxXX 30060000=; xxXX 4294967295=minus; xxXX 0=zero; xxXX 12=twelve"},
      {"a text continues on lines that start with a quoted string",
       "StringTable enUS A\nString 1, \"ab\" ignored \"words\"\n   \"cd\" also ignored\n\t\"ef\"\n"
       "String 2, \"g\"\nEndStringTable\n",
       "enUS 1=abcdef; enUS 2=g"},
      {"escapes", "StringTable xxXX A\nString 1, \"tab\\there \\\"quoted\\\" line\\nend\"\nEndStringTable\n",
       "xxXX 1=tab\there \"quoted\" line\r\nend"},
      {"conditionals, nested in a skipped block",
       "StringTable xxXX A\n#ifdef WIN\nString 1, \"win\"\n#endif\n#ifndef WIN\nString 2, \"skipped\"\n"
       "#ifdef OTHER\nString 3, \"nested\"\n#endif\nString 4, \"still skipped\"\n#endif\n"
       "#ifndef OTHER\nString 5, \"not other\"\n#endif\nString 6, \"after\"\nEndStringTable\n",
       "xxXX 1=win; xxXX 5=not other; xxXX 6=after"},
      {"an unterminated conditional block runs to the end of the file",
       "StringTable xxXX A\nString 1, \"one\"\n#ifdef NOPE\nString 2, \"two\"\nEndStringTable\n"
       "StringTable yyYY A\nString 3, \"three\"\n",
       "xxXX 1=one"},
      {"comments",
       "StringTable xxXX A\n// String 1, \"line comment\"\nString 2, \"two\"\n/* String 3, \"c\" */\n"
       "String 4, \"four\"\n/*x*/ String 5, \"still inside\" x*/String 6, \"six\"\nEndStringTable\n",
       "xxXX 2=two; xxXX 4=four; xxXX 6=six"},
      {"an unterminated comment ends the table",
       "StringTable xxXX A\nString 1, \"one\"\n/* never closed\nString 2, \"two\"\n", "xxXX 1=one"},
      {"a table ends at the first unexpected word; words outside tables are skipped",
       "String 9, \"outside\"\nStringTable xxXX A\nString 1, \"one\"\nbogus String 2, \"after the end\"\n",
       "xxXX 1=one"},
      {"language names, and a header right after a table",
       "StringTable English A\nString 1, \"e\"\nStringTable Spanish A\nString 1, \"s\"\nEndStringTable\n"
       "StringTable \"Neutral\" A rest of the line\nString 1, \"n\"\nEndStringTable\n",
       "enUS 1=e; esES 1=s; Neutral 1=n"},
      {"the data ends inside an entry", "StringTable xxXX A\nString 1, \"one\"\nString 2, \"unterminated",
       "xxXX 1=one; xxXX 2=unterminated"},
      {"the data ends inside a header", "StringTable German", ""},
  };
  for (const ParseCase& test : cases) EXPECT_EQ(ParseText(test.file), test.entries) << test.name;
}

TEST_F(StringFileReaderTest, DefinedSymbolsSelectConditionalBlocks) {
  RecordingReader reader;
  reader.DefineSymbol("MAC");
  reader.DefineSymbol("MAC");
  EXPECT_TRUE(reader.IsSymbolDefined("MAC"));
  EXPECT_FALSE(reader.IsSymbolDefined("WIN"));  // added when parsing starts
  EXPECT_EQ(reader.Parse("StringTable xxXX A\n#ifdef MAC\nString 1, \"mac\"\n#endif\n#ifdef LINUX\n"
                         "String 2, \"linux\"\n#endif\nEndStringTable\n"),
            "xxXX 1=mac");
  EXPECT_TRUE(reader.IsSymbolDefined("WIN"));
}

TEST_F(StringFileReaderTest, TableHeadersNameTheEncodingOfTheirTexts) {
  RecordingReader reader;
  EXPECT_EQ(reader.Parse("StringTable a WinAnsiEncoding\nString 1, \"\xFC\"\nEndStringTable\n"
                         "StringTable b MacRomanEncoding\nString 2, \"\x9F\"\nEndStringTable\n"
                         "StringTable c UTF8Encoding\nString 3, \"\xC3\xBC\"\nEndStringTable\n"
                         "StringTable d UTF-8Encoding\nString 4, \"x\"\nEndStringTable\n"),
            "a 1=\xC3\xBC; b 2=\xC3\xBC; c 3=\xC3\xBC; d 4=x");
  const std::vector<GEncoding*> expected = {GetWinAnsiEncoding(), GetMacRomanEncoding(), GetUTF8Encoding(),
                                            nullptr};
  EXPECT_EQ(reader.GetEncodings(), expected);
}

TEST_F(StringFileReaderTest, AByteOrderMarkFixesTheEncodingOfTheWholeFile) {
  const std::u16string table = u"StringTable German WinAnsiEncoding\r\nString 1, \"Fuß über Ärger\"\r\n";
  for (bool bigEndian : {false, true}) {
    RecordingReader reader;
    EXPECT_EQ(reader.Parse(Utf16WithMark(table, bigEndian)), "deDE 1=Fu\u00DF \u00FCber \u00C4rger")
        << bigEndian;
    EXPECT_EQ(reader.GetEncodings(), std::vector<GEncoding*>{GetWinAnsiEncoding()});
  }
  EXPECT_EQ(ParseText("\xEF\xBB\xBFStringTable German ShiftJISEncoding\nString 1, \"Fu\xC3\x9F\"\n"),
            "deDE 1=Fu\xC3\x9F");
}

// UTF-16 words are delivered composed, and U+0344 composes to two units: what follows "*/" is still
// stepped back over by what was read, so the comment ends and the word after it ends the table.
TEST_F(StringFileReaderTest, ACommentEndsWhereItsCloserWasRead) {
  const std::u16string table =
      u"StringTable xxXX A\r\nString 1, \"one\"\r\n/*\r\n*/\u0344\u0344\u0344\u0344\u0344\u0344 String 2, "
      u"\"2\"";
  EXPECT_EQ(ParseText(Utf16WithMark(table, false)), "xxXX 1=one");
  EXPECT_EQ(ParseText(Utf16WithMark(u"StringTable xxXX A\r\n/* */String 1, \"one\"", false)), "xxXX 1=one");
}

// The parser that feeds the registry replaces texts, keeps the table's encoding with them and creates the
// tables of the languages it meets.
TEST_F(StringFileReaderTest, TheRegistryReaderStoresIntoTheTableOfEachLanguage) {
  class MemoryReader : public GStringFileReader {
   public:
    MemoryReader() : GStringFileReader(GPathName()) {}
    using GStringFileReaderBase::Parse;
  };
  const std::string file =
      "StringTable English WinAnsiEncoding\nString 2401, \"Jan.\"\nString 2401, \"Janvier\"\nEndStringTable\n"
      "StringTable xxXX Unknown\nString 7, \"seven\"\nEndStringTable\n";
  const GBuffer data(file.data(), static_cast<int32_t>(file.size()));
  GMemoryInStream source(data);
  MemoryReader().Parse(source);

  const GLocalString* english = GetLanguageTable("enUS")->Lookup(2401);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(Utf8(english->text), "Janvier");
  EXPECT_EQ(english->sourceEncoding, GetWinAnsiEncoding());
  const GLocalString* other = GetOrCreateLanguageTable("xxXX").Lookup(7);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Utf8(other->text), "seven");
  EXPECT_EQ(other->sourceEncoding, nullptr);
  EXPECT_EQ(Utf8(GetKnownLanguages()[GetKnownLanguages().GetCount() - 1]), "xxXX");
}

TEST_F(StringFileReaderTest, IDWordsGiveTheValueOfTheirLeadingDigits) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"30060000,", 30060000},
      {"5", 5},
      {"+7x", 7},
      {"-2", 0xFFFFFFFEu},
      {"x5", 0},
      {"", 0},
      {"-", 0},
      {"4294967296", 0},
      {"4294967295", 0xFFFFFFFFu},
  };
  for (const auto& [word, value] : cases) EXPECT_EQ(LeadingDecimal(word), value) << word;
}

}  // namespace
