// The text reader GBin2TextStream, the text writer GText2BinStream and the escaping functions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/encodings/GEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/encodings/PWinPlatformEncoding.h"
#include "core/memory/GArray.h"
#include "core/streams/GBin2TextStream.h"
#include "core/streams/GBufferedInStreamDecorator.h"
#include "core/streams/GMemoryInStream.h"
#include "core/streams/GText2BinStream.h"
#include "core/text/GTextEscaping.h"
#include "tests/support/FrameworkFixture.h"
#include "tests/support/StreamTestSupport.h"

namespace {

// The byte forms in which a test text is given to the reader.
enum class Form { kBytes, kUTF16LowFirst, kUTF16HighFirst };

// ASCII text in a byte form; the UTF-16 forms start with their byte-order mark.
std::string Encoded(const std::string& ascii, Form form) {
  if (form == Form::kBytes) return ascii;
  const bool lowFirst = form == Form::kUTF16LowFirst;
  std::string bytes = lowFirst ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : ascii) bytes += lowFirst ? std::string{c, '\0'} : std::string{'\0', c};
  return bytes;
}

// A text reader over bytes in memory, buffered as files are read.
struct TextReader {
  TextReader(const std::string& bytes, GEncoding* encoding)
      : data(BytesBuffer(bytes)), source(data), buffered(source, 512), text(buffered, encoding) {}
  GBuffer data;
  GMemoryInStream source;
  GBufferedInStreamDecorator buffered;
  GBin2TextStream text;
};

std::string Word(GBin2TextStream& text) {
  GString word;
  return text.ReadWord(word) ? Utf8Of(word) : "<none>";
}

GEncoding* SystemEncoding() { return GetPlatformEncodingFactory()->GetSystemEncoding(); }

using GBin2TextStreamTest = FrameworkTest;

TEST_F(GBin2TextStreamTest, DetectsTheEncodingFromTheByteOrderMark) {
  const struct {
    std::string bytes;
    GEncoding* (*encoding)();
    std::string firstWord;
  } cases[] = {
      {"\xEF\xBB\xBFword rest", GetUTF8Encoding, "word"},
      {Encoded("word rest", Form::kUTF16LowFirst), GetUnicodeEncoding, "word"},
      {Encoded("word rest", Form::kUTF16HighFirst), GetUnicodeEncoding, "word"},
      {"word rest", SystemEncoding, "word"},
      {"\xEF\xBBx rest", SystemEncoding, "\xC3\xAF\xC2\xBBx"},  // a cut-off mark is text
      {"\xFF", SystemEncoding, "\xC3\xBF"},
      {"", SystemEncoding, "<none>"},
  };
  for (const auto& c : cases) {
    TextReader reader(c.bytes, nullptr);
    EXPECT_EQ(reader.text.GetEncoding(), c.encoding()) << c.firstWord;
    EXPECT_EQ(Word(reader.text), c.firstWord);
    if (c.firstWord != "<none>" && c.bytes.size() > 2) {
      EXPECT_EQ(Word(reader.text), "rest") << c.firstWord;
    }
  }
}

TEST_F(GBin2TextStreamTest, AGivenEncodingConsumesOnlyItsOwnMark) {
  const struct {
    std::string bytes;
    GEncoding* (*encoding)();
    std::string firstWord;
  } cases[] = {
      {Encoded("word rest", Form::kUTF16HighFirst), GetUnicodeEncoding, "word"},
      {Encoded("word rest", Form::kUTF16LowFirst).substr(2), GetUnicodeEncoding, "word"},
      {"\xEF\xBB\xBFword rest", GetUTF8Encoding, "word"},
      // In ASCII the mark is no text: the first word fails the validity check and is delivered empty.
      {"\xEF\xBB\xBFword rest", GetASCIIEncoding, ""},
  };
  for (const auto& c : cases) {
    TextReader reader(c.bytes, c.encoding());
    EXPECT_EQ(reader.text.GetEncoding(), c.encoding());
    EXPECT_EQ(Word(reader.text), c.firstWord);
    EXPECT_EQ(Word(reader.text), "rest");
  }
}

TEST_F(GBin2TextStreamTest, SetEncodingSwitchesAtTheCurrentPosition) {
  TextReader reader("StringTable enUS UTF8Encoding\r\n\xEF\xBB\xBF\xC3\xA9t\xC3\xA9 next", nullptr);
  EXPECT_EQ(Word(reader.text), "StringTable");
  EXPECT_EQ(Word(reader.text), "enUS");
  EXPECT_EQ(Word(reader.text), "UTF8Encoding");
  GString rest;
  EXPECT_TRUE(reader.text.ReadLine(rest));
  EXPECT_TRUE(rest.IsEmpty());
  reader.text.SetEncoding(GetUTF8Encoding());
  EXPECT_EQ(Word(reader.text), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(Word(reader.text), "next");
}

TEST_F(GBin2TextStreamTest, InvalidTextIsDeliveredEmpty) {
  TextReader reader("ab\xC3( next \xC3\xA9", GetUTF8Encoding());
  GString word("stale");
  EXPECT_TRUE(reader.text.ReadWord(word));
  EXPECT_TRUE(word.IsEmpty());
  EXPECT_EQ(Word(reader.text), "next");
  EXPECT_EQ(Word(reader.text), "\xC3\xA9");
  EXPECT_EQ(Word(reader.text), "<none>");
}

class GBin2TextStreamFormTest : public FrameworkTest, public ::testing::WithParamInterface<Form> {
 protected:
  std::unique_ptr<TextReader> Reader(const std::string& ascii) {
    return std::make_unique<TextReader>(Encoded(ascii, GetParam()), nullptr);
  }
};

TEST_P(GBin2TextStreamFormTest, ReadQuotedResolvesEscapes) {
  const struct {
    std::string input;
    bool closed;
    std::string text;
    std::string next;  // the word after the quoted string
  } cases[] = {
      {"\"a\\\"b\\\\c\\n\" tail", true, "a\"b\\c\r\n", "tail"},
      {"\"abc", false, "abc", "<none>"},
      {"\"a\\qb\\'c\\td\"", true, "a\\qb'c\td", "<none>"},
      {"\"ab\\", false, "ab\\", "<none>"},
      {"\"one\r\ntwo\"x", true, "one\r\ntwo", "x"},
      {"\"\"", true, "", "<none>"},
      {"x\"y\"", false, "", "x\"y\""},
      {"", false, "", "<none>"},
  };
  for (const auto& c : cases) {
    auto reader = Reader(c.input);
    GString text;
    EXPECT_EQ(reader->text.ReadQuoted(text), c.closed) << c.input;
    EXPECT_EQ(Utf8Of(text), c.text) << c.input;
    EXPECT_EQ(Word(reader->text), c.next) << c.input;
  }
}

// Quoted strings and lines are read in pieces that grow from 16 units: an escape, the closing quote and a
// line end land on every place of the first pieces and of their edges.
TEST_P(GBin2TextStreamFormTest, EscapesQuotesAndLineEndsAnywhereInThePieces) {
  for (size_t length = 0; length <= 300; ++length) {
    const std::string run(length, 'a');
    auto reader = Reader("\"" + run + "\\\"b\\\\\" " + run + "\r\nnext");
    GString text;
    EXPECT_TRUE(reader->text.ReadQuoted(text)) << length;
    EXPECT_EQ(Utf8Of(text), run + "\"b\\") << length;
    GString line;
    EXPECT_TRUE(reader->text.ReadLine(line)) << length;
    EXPECT_EQ(Utf8Of(line), " " + run) << length;
    EXPECT_EQ(Word(reader->text), "next") << length;
  }
}

TEST_P(GBin2TextStreamFormTest, ReadLineConsumesOneLineEnd) {
  auto reader = Reader("one\r\ntwo\rthree\n\nfour\n\r");
  std::string lines;
  GString line;
  while (reader->text.ReadLine(line)) lines += "[" + Utf8Of(line) + "]";
  EXPECT_EQ(lines, "[one][two][three][][four][]");
}

TEST_P(GBin2TextStreamFormTest, SkipBlanksCountsTheUnitsSkipped) {
  auto reader = Reader(" \t \r\n  word");
  EXPECT_EQ(reader->text.SkipBlanks(false), 3);
  EXPECT_EQ(reader->text.SkipBlanks(false), 0);
  EXPECT_EQ(reader->text.SkipBlanks(true), 4);
  EXPECT_EQ(Word(reader->text), "word");
  EXPECT_EQ(reader->text.SkipBlanks(true), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, GBin2TextStreamFormTest,
                         ::testing::Values(Form::kBytes, Form::kUTF16LowFirst, Form::kUTF16HighFirst));

// Texts written by the writer come back through the reader, also where words, strings and escapes cross the
// reader's chunks.
TEST_F(GBin2TextStreamTest, ReadsBackWhatTheWriterWrote) {
  for (GEncoding* encoding : {GetUnicodeEncoding(), GetUTF8Encoding(), GetWinAnsiEncoding()}) {
    for (int32_t length = 250; length <= 262; ++length) {
      const std::string value = std::string(static_cast<size_t>(length), 'x') + "\"\\\t\r\ny\xC3\xA9";
      const std::string word(static_cast<size_t>(length) * 2, 'w');
      MemoryOutStream bytes;
      GText2BinStream writer(bytes, nullptr);
      writer.SetEncoding(encoding, true);
      writer.WriteText(GString(word.c_str()));
      writer.WriteText(" ");
      writer.WriteQuoted(GString(value.c_str(), GetUTF8Encoding(), false));
      writer.WriteLineEnd();
      writer.WriteText("end");

      // Only the Unicode encoding is written with a mark that the reader can detect.
      TextReader reader(bytes.Bytes(), encoding == GetUnicodeEncoding() ? nullptr : encoding);
      EXPECT_EQ(reader.text.GetEncoding(), encoding);
      EXPECT_EQ(Word(reader.text), word);
      reader.text.SkipBlanks(false);
      GString read;
      EXPECT_TRUE(reader.text.ReadQuoted(read)) << length;
      EXPECT_EQ(Utf8Of(read), value) << length << " in " << Utf8Of(encoding->GetName());
      GString rest;
      EXPECT_TRUE(reader.text.ReadLine(rest));
      EXPECT_TRUE(rest.IsEmpty());
      EXPECT_EQ(Word(reader.text), "end");
    }
  }
}

// Everything the reader makes of the bytes, read twice: as lines, and as quoted strings and words.
std::string EverythingRead(const std::string& bytes) {
  std::string read;
  GString text;
  {
    TextReader lines(bytes, nullptr);
    while (lines.text.ReadLine(text)) read += "[" + Utf8Of(text) + "]";
  }
  TextReader tokens(bytes, nullptr);
  for (;;) {
    tokens.text.SkipBlanks(true);
    if (tokens.text.ReadQuoted(text)) {
      read += "<" + Utf8Of(text) + ">";
    } else if (tokens.text.ReadWord(text)) {
      read += "(" + Utf8Of(text) + ")";
    } else {
      break;
    }
  }
  return read;
}

// An odd byte after UTF-16 text is no unit: what comes before it reads as without it, also where the reader
// steps back over a piece that reached the end of the data, after its own pieces of 256 units and across
// the 512-byte chunks of its source. The byte itself stays unread.
TEST_F(GBin2TextStreamTest, AnOddByteAfterUTF16TextIsNoUnit) {
  const std::string pattern = "\"quoted \\\"one\\\"\" word\r\nline two\r\n";
  for (Form form : {Form::kUTF16LowFirst, Form::kUTF16HighFirst}) {
    for (size_t units : {1, 2, 3, 9, 28, 253, 254, 255, 256, 257, 258, 509, 510, 511, 512, 513, 1000}) {
      std::string text;
      while (text.size() < units) text += pattern;
      text.resize(units);
      const std::string bytes = Encoded(text, form);
      const std::string expected = EverythingRead(bytes);
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(EverythingRead(bytes + "\x7F"), expected) << units;
    }
  }
  TextReader reader(Encoded("line\r\n\"quoted\" word", Form::kUTF16LowFirst) + "\x7F", nullptr);
  GString text;
  EXPECT_TRUE(reader.text.ReadLine(text));
  EXPECT_EQ(Utf8Of(text), "line");
  EXPECT_TRUE(reader.text.ReadQuoted(text));
  EXPECT_EQ(Utf8Of(text), "quoted");
  EXPECT_EQ(Word(reader.text), "word");
  EXPECT_EQ(Word(reader.text), "<none>");
  EXPECT_FALSE(reader.text.ReadLine(text));
  EXPECT_EQ(ReadAll(reader.text), "\x7F");
}

using GText2BinStreamTest = FrameworkTest;

TEST_F(GText2BinStreamTest, OnlyTheUnicodeEncodingGetsAByteOrderMark) {
  const struct {
    GEncoding* (*encoding)();
    std::string bytes;
  } cases[] = {
      {GetUnicodeEncoding, std::string("\xFF\xFE\r\0\n\0", 6)},
      {GetUTF8Encoding, "\r\n"},
      {GetWinAnsiEncoding, "\r\n"},
      {GetStandardEncoding, "\r\n"},  // has no control characters: the line end stays CR LF
  };
  for (const auto& c : cases) {
    MemoryOutStream bytes;
    GText2BinStream writer(bytes, nullptr);
    writer.SetEncoding(c.encoding(), true);
    writer.WriteLineEnd();
    EXPECT_EQ(bytes.Bytes(), c.bytes) << Utf8Of(c.encoding()->GetName());
  }
}

TEST_F(GText2BinStreamTest, WritesTextInItsEncoding) {
  auto owned = std::make_unique<MemoryOutStream>();
  MemoryOutStream& bytes = *owned;
  GText2BinStream writer(std::move(owned), GetASCIIEncoding());
  const GString text("caf\xC3\xA9 \"x\"", GetUTF8Encoding(), false);
  writer.WriteText(text);
  writer.WriteLineEnd();
  writer.WriteQuoted(text);
  EXPECT_EQ(bytes.Bytes(), "caf@ \"x\"\r\n\"caf@ \\\"x\\\"\"");
}

using GTextEscapingTest = FrameworkTest;

TEST_F(GTextEscapingTest, EscapeText) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"a\tb", "a\\tb"},         {"x\r\ny", "x\\ny"},  {"x\n\ry", "x\\ny"},
      {"\r\r\n\n", "\\n\\n\\n"}, {"\n\r\n", "\\n\\n"}, {"say \"hi\"", "say \\\"hi\\\""},
      {"a\\b", "a\\\\b"},        {"it's", "it's"},     {"", ""},
  };
  for (const auto& c : cases) {
    GString text(c.text);
    EscapeText(text);
    EXPECT_EQ(Utf8Of(text), c.escaped) << c.text;
    GString quoted(c.text);
    QuoteText(quoted);
    EXPECT_EQ(Utf8Of(quoted), std::string("\"") + c.escaped + "\"");
  }
}

TEST_F(GTextEscapingTest, SplitText) {
  const struct {
    const char* text;
    const char* separator;
    bool keepEmpty;
    const char* pieces;  // joined with "|"
  } cases[] = {
      {"a,b,,c", ",", false, "a|b|c"},
      {"a,b,,c", ",", true, "a|b||c"},
      {",a,", ",", true, "|a|"},
      {",a,", ",", false, "a"},
      {"a::b", "::", false, "a|b"},
      {"abc", "", false, "abc"},
      {"", ",", false, ""},
  };
  for (const auto& c : cases) {
    GArray<GString> pieces;
    pieces.Append(GString("stale"));
    SplitText(c.text, c.separator, pieces, c.keepEmpty);
    std::string joined;
    for (int32_t i = 0; i < pieces.GetCount(); ++i) joined += (i > 0 ? "|" : "") + Utf8Of(pieces[i]);
    EXPECT_EQ(joined, c.pieces) << c.text << " at " << c.separator;
  }
}

TEST_F(GTextEscapingTest, IsBlankByte) {
  std::string blanks;
  for (int byte = 0; byte < 256; ++byte) {
    if (IsBlankByte(static_cast<uint8_t>(byte))) blanks += std::to_string(byte) + " ";
  }
  EXPECT_EQ(blanks, "8 9 10 11 13 32 ");
}

}  // namespace
