#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "core/encodings/GEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/encodings/GSimpleEncoding.h"
#include "core/encodings/GUnicodeEncoding.h"
#include "core/encodings/PWinPlatformEncoding.h"
#include "core/framework/GFramework.h"
#include "core/text/GCharCode.h"
#include "tests/support/EncodingTestSupport.h"
#include "tests/support/FrameworkFixture.h"

namespace {

using GEncodingTest = FrameworkTest;

GUnicodeEncoding* Unicode() { return static_cast<GUnicodeEncoding*>(GetUnicodeEncoding()); }

GEncoding* CodePage(uint32_t codePage) {
  return GetPlatformEncodingFactory()->GetEncodingForCodePage(codePage);
}

GEncoding* CodePage1252() { return CodePage(1252); }

GString Name(const char* text) { return GString(text); }

std::string TextOf(const GString& text) { return BytesOf(text.GetAs(GetASCIIEncoding())); }

// One conversion case: bytes in one encoding, the expected bytes in another and the expected status.
struct ConversionCase {
  const char* what;
  GEncoding* (*source)();
  std::string bytes;
  GEncoding* (*target)();
  std::string expected;
  uint32_t status;
};

std::string U16(const std::u16string& units) { return BytesOf(UnitsBuffer(units)); }

void ExpectConversions(const std::vector<ConversionCase>& cases) {
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Converted result = Convert(c.source(), BytesBuffer(c.bytes), c.target());
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(BytesOf(result.out), c.expected);
  }
}

TEST(GCharCodeTest, HoldsUpTo255BytesInlineOrPooled) {
  ASSERT_TRUE(GInitializeFramework());
  for (int32_t length : {1, 11, 12, 255}) {
    SCOPED_TRACE(length);
    const std::string bytes(static_cast<size_t>(length), 'x');
    GCharCode code(bytes.data(), length);
    EXPECT_EQ(code.GetLength(), length);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(code.GetData()), length), bytes);
    GCharCode copy(code);
    EXPECT_TRUE(copy == code);
    EXPECT_NE(copy.GetData(), code.GetData());
    GCharCode moved(std::move(copy));
    EXPECT_TRUE(moved == code);
    EXPECT_TRUE(copy.IsEmpty());
  }
  const std::string tooLong(256, 'x');
  GCharCode code(GCharCode(uint8_t{7}));
  EXPECT_FALSE(code.Assign(tooLong.data(), 256));
  EXPECT_TRUE(code.IsEmpty());
  GTerminateFramework();
}

TEST_F(GEncodingTest, NamesAreTheSystemsOwn) {
  const struct {
    GEncoding* encoding;
    const char* name;
  } cases[] = {
      {GetASCIIEncoding(), "ASCIIEncoding"},
      {GetUTF8Encoding(), "UTF-8Encoding"},
      {GetUnicodeEncoding(), "UnicodeEncoding"},
      {GetWinAnsiEncoding(), "WinAnsiEncoding"},
      {GetMacRomanEncoding(), "MacRomanEncoding"},
      {GetPDFDocEncoding(), "PDFDocEncoding"},
      {GetStandardEncoding(), "StandardEncoding"},
      {GetMacExpertEncoding(), "MacExpertEncoding"},
      {CodePage(1252), "WinPlatformEncoding_CodePage1252"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextOf(c.encoding->GetName()), c.name);
    EXPECT_TRUE(c.encoding->IsNamed(Name(c.name)));
  }
  // String files call UTF-8 "UTF8Encoding"; the encoding itself does not answer to that.
  EXPECT_FALSE(GetUTF8Encoding()->IsNamed(Name("UTF8Encoding")));
  EXPECT_EQ(GetDefaultEncoding(), GetASCIIEncoding());
}

TEST_F(GEncodingTest, ConversionsToTheEightBitEncodings) {
  ExpectConversions({
      {"e acute has no ASCII code", GetUnicodeEncoding, U16(u"caf\u00e9"), GetASCIIEncoding, "caf@", 2},
      {"e acute in WinAnsi", GetUnicodeEncoding, U16(u"caf\u00e9"), GetWinAnsiEncoding, "caf\xe9", 1},
      {"the bullet is 0x95", GetUnicodeEncoding, U16(u"\u2022"), GetWinAnsiEncoding, "\x95", 1},
      {"the space keeps its first code", GetUnicodeEncoding, U16(u" "), GetMacRomanEncoding, " ", 1},
      {"no WinAnsi code for a no-break space", GetUnicodeEncoding, U16(u"\u00a0"), GetWinAnsiEncoding, "@",
       2},
      {"line breaks survive WinAnsi", GetUnicodeEncoding, U16(u"a\tb\r\n"), GetWinAnsiEncoding, "a\tb\r\n",
       1},
      {"line breaks survive PDFDoc", GetUnicodeEncoding, U16(u"a\tb\r\n"), GetPDFDocEncoding, "a\tb\r\n", 1},
      {"WinAnsi to MacRoman", GetWinAnsiEncoding, "caf\xe9", GetMacRomanEncoding, "caf\x8e", 1},
      {"MacRoman controls", GetMacRomanEncoding, "\x01\x7f", GetUnicodeEncoding, U16(u"\u0001\u007f"), 1},
      {"UTF-8 to ASCII combines decode and replace", GetUTF8Encoding, "h\xc3\xa9", GetASCIIEncoding, "h@", 3},
      {"a failed decode leaves nothing", GetUTF8Encoding, "A\xc3", GetASCIIEncoding, "", 4},
      {"a failed decode stops a custom target", GetUTF8Encoding, "A\xc3", GetWinAnsiEncoding, "", 4},
  });
}

TEST_F(GEncodingTest, DecodingTheEightBitEncodings) {
  ExpectConversions({
      {"ASCII below 0x07", GetASCIIEncoding, "\x06\x07", GetUnicodeEncoding, U16(u"@\u0007"), 2},
      {"ASCII above 0x7F", GetASCIIEncoding, "a\x80", GetUnicodeEncoding, U16(u"a@"), 2},
      {"WinAnsi euro", GetWinAnsiEncoding, "\x80", GetUnicodeEncoding, U16(u"\u20ac"), 1},
      {"WinAnsi second space and hyphen", GetWinAnsiEncoding, "\xa0\xad", GetUnicodeEncoding, U16(u" -"), 1},
      {"WinAnsi undefined code", GetWinAnsiEncoding, "\x81", GetUnicodeEncoding, U16(u"@"), 2},
      {"MacRoman second space, currency", GetMacRomanEncoding, "\xca\xdb", GetUnicodeEncoding,
       U16(u" \u00a4"), 1},
      {"MacRoman undefined codes", GetMacRomanEncoding, "\xad\xb0\xf0", GetUnicodeEncoding, U16(u"@@@"), 2},
      {"PDFDoc fraction and minus", GetPDFDocEncoding, "\x87\x8a", GetUnicodeEncoding, U16(u"\u2044\u2212"),
       1},
      {"PDFDoc breve", GetPDFDocEncoding, "\x18", GetUnicodeEncoding, U16(u"\u02d8"), 1},
      {"Standard fi ligature", GetStandardEncoding, "\xae", GetUnicodeEncoding, U16(u"\ufb01"), 1},
      {"MacExpert small capital", GetMacExpertEncoding, "a", GetUnicodeEncoding, U16(u"\uf761"), 1},
  });
}

// The static tables behind the Unicode encoding's To* conversions, which differ from the simple encodings.
TEST_F(GEncodingTest, StaticTableConversionsOfUnicode) {
  const struct {
    const char* what;
    uint32_t (GEncoding::*convert)(const GBuffer&, GEncoding*, GBuffer&);
    std::u16string units;
    std::string expected;
    uint32_t status;
  } cases[] = {
      {"e acute", &GEncoding::ToWinAnsi, u"\u00e9", "\xe9", 1},
      {"no-break space and soft hyphen", &GEncoding::ToWinAnsi, u"\u00a0\u00ad", "@@", 2},
      {"bullet, not 0x7F", &GEncoding::ToWinAnsi, u"\u2022", "\x95", 1},
      {"divide takes the lowest byte", &GEncoding::ToPDFDoc, u"\u00f7-", "\x87-", 1},
      {"no PDFDoc minus", &GEncoding::ToPDFDoc, u"\u2212", "@", 2},
      {"MacRoman space", &GEncoding::ToMacRoman, u" \u00a4", " \xdb", 1},
      {"ASCII controls", &GEncoding::ToASCII, u"\u0006\u0007", "@\x07", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GBuffer out;
    EXPECT_EQ((Unicode()->*c.convert)(UnitsBuffer(c.units), nullptr, out), c.status);
    EXPECT_EQ(BytesOf(out), c.expected);
  }
  // A trailing odd byte is no unit: it counts as one character that cannot be mapped.
  GBuffer out;
  EXPECT_EQ(Unicode()->ToASCII(BytesBuffer(std::string("A\0B", 3)), nullptr, out), 2u);
  EXPECT_EQ(BytesOf(out), "A@");
}

TEST_F(GEncodingTest, WritingUTF8) {
  ExpectConversions({
      {"one byte", GetUnicodeEncoding, U16(u"A"), GetUTF8Encoding, "A", 1},
      {"two bytes", GetUnicodeEncoding, U16(u"\u00e9"), GetUTF8Encoding, "\xc3\xa9", 1},
      {"three bytes", GetUnicodeEncoding, U16(u"\u20ac"), GetUTF8Encoding, "\xe2\x82\xac", 1},
      {"a surrogate pair", GetUnicodeEncoding, U16(u"\U0001F600"), GetUTF8Encoding, "\xf0\x9f\x98\x80", 1},
      {"a lone surrogate", GetUnicodeEncoding,
       U16(u"\xd83d"
           u"A"),
       GetUTF8Encoding,
       "\xed\xa0\xbd"
       "A",
       1},
      {"replaced on decoding", GetASCIIEncoding, "a\x80", GetUTF8Encoding, "a@", 2},
      {"from a code page", CodePage1252, "\x80", GetUTF8Encoding, "\xe2\x82\xac", 1},
  });
}

TEST_F(GEncodingTest, DecodingUTF8) {
  ExpectConversions({
      {"a bad continuation keeps the units before", GetUTF8Encoding, "A\xc3\x28", GetUnicodeEncoding,
       U16(u"A"), 4},
      {"zero bytes are kept", GetUTF8Encoding, std::string("A\0B", 3), GetUnicodeEncoding,
       U16(std::u16string(u"A\0B", 3)), 2},
      {"four bytes give a pair", GetUTF8Encoding, "\xf0\x9f\x98\x80", GetUnicodeEncoding, U16(u"\U0001F600"),
       1},
      {"overlong forms are accepted", GetUTF8Encoding, "\xc1\x81", GetUnicodeEncoding, U16(u"A"), 1},
      {"cut off after the lead", GetUTF8Encoding, "A\xe2", GetUnicodeEncoding, U16(u"A"), 4},
      {"cut off inside", GetUTF8Encoding, "A\xf0\x9f\x98", GetUnicodeEncoding, U16(u"A"), 4},
      {"a stray continuation", GetUTF8Encoding, "\x80", GetUnicodeEncoding, "", 4},
      {"no five-byte forms", GetUTF8Encoding, "\xf8\x88\x80\x80\x80", GetUnicodeEncoding, "", 4},
      {"nothing beyond U+10FFFF", GetUTF8Encoding, "\xf4\x90\x80\x80", GetUnicodeEncoding, "", 4},
      {"a zero byte before a failure", GetUTF8Encoding, std::string("\0\xc3", 2), GetUnicodeEncoding,
       U16(std::u16string(1, u'\0')), 6},
  });
}

// UTF-8 as a plain loop writes it; lone surrogates take three bytes like any other unit from U+0800 on.
std::string ReferenceUTF8(const std::u16string& units) {
  std::string bytes;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      bytes += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      bytes += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return bytes;
}

// Texts made of runs of one kind of character each (the converters take runs of one kind in blocks), with
// runs of random lengths so that every block border and every mix of kinds inside a block comes up.
std::u16string RandomRunsText(std::mt19937& random, bool withLoneSurrogates) {
  std::u16string units;
  const int runs = 1 + static_cast<int>(random() % 12);
  for (int run = 0; run < runs; ++run) {
    const int length = 1 + static_cast<int>(random() % 40);
    const int kind = static_cast<int>(random() % (withLoneSurrogates ? 5 : 4));
    for (int k = 0; k < length; ++k) {
      switch (kind) {
        case 0: units += static_cast<char16_t>(1 + random() % 0x7F); break;
        case 1: units += static_cast<char16_t>(0x80 + random() % 0x780); break;
        case 2: {
          const uint32_t unit = 0x800 + random() % (0x10000 - 0x800 - 0x800);
          units += static_cast<char16_t>(unit < 0xD800 ? unit : unit + 0x800);
          break;
        }
        case 3:
          units += static_cast<char16_t>(0xD800 + random() % 0x400);
          units += static_cast<char16_t>(0xDC00 + random() % 0x400);
          break;
        default: units += static_cast<char16_t>(0xD800 + random() % 0x800); break;
      }
    }
  }
  return units;
}

TEST_F(GEncodingTest, UTF8ConversionsAgreeWithAPlainLoop) {
  std::mt19937 random(20261224);
  for (int round = 0; round < 2000; ++round) {
    const bool withLoneSurrogates = round % 2 == 1;
    const std::u16string units = RandomRunsText(random, withLoneSurrogates);
    const std::string expected = ReferenceUTF8(units);
    const Converted written = Convert(GetUnicodeEncoding(), UnitsBuffer(units), GetUTF8Encoding());
    ASSERT_EQ(written.status, 1u) << "round " << round;
    ASSERT_EQ(BytesOf(written.out), expected) << "round " << round;
    if (withLoneSurrogates) continue;  // their three-byte forms are no UTF-8
    const Converted read = Convert(GetUTF8Encoding(), BytesBuffer(expected), GetUnicodeEncoding());
    ASSERT_EQ(read.status, 1u) << "round " << round;
    ASSERT_EQ(UnitsOf(read.out), units) << "round " << round;
  }
}

// UTF-8 decoding as a plain loop does it, with its status: what was decoded up to the first malformed or
// cut-off sequence.
Converted ReferenceDecodedUTF8(const std::string& bytes) {
  std::u16string units;
  uint32_t status = 0;
  const auto done = [&units](uint32_t result) { return Converted{result, UnitsBuffer(units)}; };
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<uint8_t>(bytes[i++]);
    const int count = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (count < 0 || static_cast<size_t>(count) > bytes.size() - i) return done(status | 4);
    if (lead == 0) status |= 2;
    uint32_t c = count == 0 ? lead : lead & (0x3F >> count);
    for (int k = 0; k < count; ++k, ++i) {
      const auto next = static_cast<uint8_t>(bytes[i]);
      if ((next & 0xC0) != 0x80) return done(status | 4);
      c = (c << 6) | (next & 0x3F);
    }
    if (c > 0x10FFFF) return done(status | 4);
    if (c < 0x10000) {
      units += static_cast<char16_t>(c);
    } else {
      units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return done(status == 0 ? 1 : status);
}

// Bytes made of runs of one kind of sequence each (the decoder takes runs in blocks), with now and then a
// piece that is no UTF-8 or only just is: stray continuation bytes, bytes that start no sequence, cut-off
// sequences, zero bytes, overlong forms, encoded surrogates, four-byte values beyond U+10FFFF.
std::string RandomUTF8Bytes(std::mt19937& random) {
  static const std::string kOddPieces[] = {
      "\x80",     "\xbf",         "\xf8",         "\xff",         "\xc3",         "\xe4\xb8",     "\xf0\x9f\x98",
      {'\0'},     "\xc0\x80",     "\xe0\x80\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe4\x28\xad", "\xe4\xb8\x28"};
  std::string bytes;
  const int runs = 1 + static_cast<int>(random() % 10);
  for (int run = 0; run < runs; ++run) {
    const int length = 1 + static_cast<int>(random() % 30);
    const int kind = static_cast<int>(random() % 5);
    for (int k = 0; k < length; ++k) {
      const uint32_t bits = random();
      switch (kind) {
        case 0: bytes += static_cast<char>(1 + bits % 0x7F); break;
        case 1: bytes += {static_cast<char>(0xC2 + bits % 30), static_cast<char>(0x80 + (bits >> 8) % 64)}; break;
        case 2:
          bytes += {static_cast<char>(0xE1 + bits % 12), static_cast<char>(0x80 + (bits >> 8) % 64),
                    static_cast<char>(0x80 + (bits >> 16) % 64)};
          break;
        case 3:
          bytes += {static_cast<char>(0xF0 + bits % 4), static_cast<char>(0x90 + (bits >> 8) % 32),
                    static_cast<char>(0x80 + (bits >> 16) % 64), static_cast<char>(0x80 + (bits >> 24) % 64)};
          break;
        default: bytes += random() % 2 == 0 ? ',' : '\n'; break;
      }
    }
    if (random() % 4 == 0) {
      bytes += kOddPieces[random() % (sizeof kOddPieces / sizeof kOddPieces[0])];
    }
  }
  return bytes;
}

TEST_F(GEncodingTest, UTF8DecodingAgreesWithAPlainLoopOnAnyBytes) {
  std::mt19937 random(31415);
  for (int round = 0; round < 4000; ++round) {
    const std::string bytes = RandomUTF8Bytes(random);
    const Converted expected = ReferenceDecodedUTF8(bytes);
    const Converted decoded = Convert(GetUTF8Encoding(), BytesBuffer(bytes), GetUnicodeEncoding());
    ASSERT_EQ(decoded.status, expected.status) << "round " << round;
    ASSERT_EQ(BytesOf(decoded.out), BytesOf(expected.out)) << "round " << round;
  }
}

TEST_F(GEncodingTest, UnicodeGlyphNameLookUps) {
  const struct {
    const char* name;
    std::u16string units;
  } cases[] = {
      {"A", u"A"},
      {"fi", u"\ufb01"},
      {"f_i", u"\ufb01"},  // the name without "_" is in the list
      {"f_f_i", u"\ufb03"},
      {"T_h", u"Th"},  // components
      {"a.sc", u"a"},  // suffix
      {"a_b.sc", u"ab"},
      {"a2", u"\u2702"},              // dingbat glyph name
      {"BLACK SCISSORS", u"\u2702"},  // dingbat character name
      {"T_nosuchglyph", u""},
      {"nosuchglyph", u""},
      {"uni0041", u""},  // no special meaning
      {"u0041", u""},
      {".notdef", u""},
      {"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GCharCode code(uint8_t{1});
    Unicode()->GetCharCode(Name(c.name), code);
    EXPECT_EQ(UnitsOf(code), c.units);
  }
  // The name's own encoding does not matter.
  GCharCode code;
  Unicode()->GetCharCode(GString(u"f_i", 6, GetUnicodeEncoding(), true), code);
  EXPECT_EQ(UnitsOf(code), u"\ufb01");
}

TEST_F(GEncodingTest, UnicodeGlyphNamesOfCodes) {
  GString name;
  const char16_t scissors = u'\u2702';
  ASSERT_TRUE(Unicode()->GetGlyphName(GCharCode(&scissors, 2), name));
  EXPECT_TRUE(name == Name("BLACK SCISSORS"));
  std::vector<GString> names;
  Unicode()->GetGlyphNames(GCharCode(&scissors, 2), names);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(names[1] == Name("a2"));
  // A one-byte code is the unit of that value.
  ASSERT_TRUE(Unicode()->GetGlyphName(GCharCode(uint8_t{'A'}), name));
  EXPECT_TRUE(name == Name("A"));
  const char16_t unnamed = u'\u0378';
  EXPECT_FALSE(Unicode()->GetGlyphName(GCharCode(&unnamed, 2), name));
  EXPECT_FALSE(Unicode()->GetGlyphName(GCharCode("abc", 3), name));

  const char16_t micro = u'\u00b5';
  GCharCode compatible;
  ASSERT_TRUE(Unicode()->GetCompatibleChar(GCharCode(&micro, 2), compatible));
  EXPECT_EQ(UnitsOf(compatible), u"\u03bc");
  EXPECT_FALSE(Unicode()->GetCompatibleChar(GCharCode(uint8_t{'A'}), compatible));
}

TEST_F(GEncodingTest, GlyphNamesOfTheOtherEncodings) {
  const struct {
    const char* what;
    GEncoding* encoding;
    const char* name;
    std::string code;
    const char* nameOfCode;
  } cases[] = {
      {"WinAnsi", GetWinAnsiEncoding(), "eacute", "\xe9", "eacute"},
      {"WinAnsi bullet", GetWinAnsiEncoding(), "bullet", "\x95", "bullet"},
      {"WinAnsi space keeps its first code", GetWinAnsiEncoding(), "space", " ", "space"},
      {"WinAnsi has no L slash", GetWinAnsiEncoding(), "Lslash", "", nullptr},
      {"MacExpert", GetMacExpertEncoding(), "AEsmall", "\xbe", "AEsmall"},
      {"ASCII", GetASCIIEncoding(), "A", "A", "A"},
      {"ASCII has no e acute", GetASCIIEncoding(), "eacute", "", nullptr},
      {"UTF-8", GetUTF8Encoding(), "eacute", "\xc3\xa9", "eacute"},
      {"UTF-8 ligature", GetUTF8Encoding(), "f_i", "\xef\xac\x81", "fi"},
      {"code page 1252", CodePage(1252), "eacute", "\xe9", "eacute"},
      {"no Cyrillic in code page 1252", CodePage(1252), "afii10017", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GCharCode code(uint8_t{1});
    c.encoding->GetCharCode(Name(c.name), code);
    EXPECT_EQ(BytesOf(GBuffer(code.GetData(), code.GetLength())), c.code);
    GString name;
    EXPECT_EQ(c.encoding->GetGlyphName(code, name), c.nameOfCode != nullptr);
    if (c.nameOfCode != nullptr) {
      EXPECT_EQ(TextOf(name), c.nameOfCode);
    }
  }
  GString name;
  EXPECT_FALSE(GetWinAnsiEncoding()->GetGlyphName(GCharCode(uint8_t{0x81}), name));
  EXPECT_FALSE(GetWinAnsiEncoding()->GetGlyphName(GCharCode("AB", 2), name));
}

// A simple encoding made of a few codes, some of them glyphs without a UTF-16 character.
class TestEncoding : public GSimpleEncoding {
 public:
  struct Code {
    uint8_t code;
    const char* name;
    bool withChar;
  };
  explicit TestEncoding(std::initializer_list<Code> codes) : GSimpleEncoding("TestEncoding") {
    for (const Code& c : codes) {
      if (c.withChar) {
        SetNamedCode(c.code, c.name);
      } else {
        SetCode(c.code, c.name, kNoStaticChar);
      }
    }
    AddRef();
  }
  ~TestEncoding() override = default;
};

TEST_F(GEncodingTest, GlyphNameRouteRescuesGlyphsWithoutCharacters) {
  TestEncoding& source = *new TestEncoding({{'A', "A", true}, {1, "privateglyph", false}, {3, "", false}});
  TestEncoding& target = *new TestEncoding({{'B', "A", true}, {2, "privateglyph", false}, {5, "fi", false}});

  // Through UTF-16 the private glyph is lost; glyph by glyph it arrives.
  Converted result = Convert(&source, BytesBuffer("A\x01"), &target);
  EXPECT_EQ(result.status, 1u);
  EXPECT_EQ(BytesOf(result.out), "B\x02");
  // A character without a glyph name ends the route: the UTF-16 result stands.
  result = Convert(&source, BytesBuffer("A\x03"), &target);
  EXPECT_EQ(result.status, 2u);
  EXPECT_EQ(BytesOf(result.out), "B@");
  // A Unicode source goes unit by unit.
  result = Convert(GetUnicodeEncoding(), UnitsBuffer(u"\ufb01A"), &target);
  EXPECT_EQ(result.status, 1u);
  EXPECT_EQ(BytesOf(result.out),
            "\x05"
            "B");
  source.Release();
  target.Release();
}

TEST_F(GEncodingTest, ConversionsBetweenFontEncodings) {
  ExpectConversions({
      {"expert ligatures to Standard", GetMacExpertEncoding, "\x57\x58 ,", GetStandardEncoding, "\xae\xaf ,",
       1},
      {"Standard letters have no expert code", GetStandardEncoding, "A", GetMacExpertEncoding, "@", 3},
      {"PDFDoc fraction to Standard", GetPDFDocEncoding, "\x87", GetStandardEncoding, "\xa4", 1},
      {"MacRoman currency to Standard", GetMacRomanEncoding, "\xdb", GetStandardEncoding, "\xa8", 1},
  });
}

TEST_F(GEncodingTest, TextLengths) {
  const char16_t units[] = u"ab\0c";
  EXPECT_EQ(GetUnicodeEncoding()->GetTextLength(units), 4u);
  EXPECT_EQ(GetWinAnsiEncoding()->GetTextLength("ab\0c"), 2u);
}

TEST_F(GEncodingTest, NormalizeComposesUnicodeOnly) {
  GBuffer text = UnitsBuffer(u"e\u0301");
  GetUnicodeEncoding()->Normalize(text);
  EXPECT_EQ(UnitsOf(text), u"\u00e9");
  GBuffer bytes = BytesBuffer("e\xb4");
  GetWinAnsiEncoding()->Normalize(bytes);
  EXPECT_EQ(BytesOf(bytes), "e\xb4");
}

TEST_F(GEncodingTest, DefaultEncodingIsCounted) {
  GEncoding* utf8 = GetUTF8Encoding();
  const uint32_t before = utf8->GetRefCount();
  SetDefaultEncoding(utf8);
  EXPECT_EQ(utf8->GetRefCount(), before + 1);
  EXPECT_EQ(GString("x").GetEncoding(), utf8);
  SetDefaultEncoding(GetASCIIEncoding());
  EXPECT_EQ(utf8->GetRefCount(), before);
}

TEST(GSharedEncodingsTest, StringsKeepTheirEncodingAfterShutDown) {
  ASSERT_TRUE(GInitializeFramework());
  GString text("caf\xe9", GetWinAnsiEncoding(), true);
  GTerminateFramework();
  EXPECT_EQ(GetWinAnsiEncoding(), nullptr);
  EXPECT_EQ(GetDefaultEncoding(), nullptr);
  ASSERT_NE(text.GetEncoding(), nullptr);
  GBuffer units;
  EXPECT_EQ(text.GetEncoding()->Decode(text.GetBuffer(), nullptr, units), 1u);
  EXPECT_EQ(UnitsOf(units), u"caf\u00e9");
}

// Random bytes through every decoder and every conversion: no crash, no read past the data (the sanitizer
// build checks that), and a status made of the three flags.
TEST_F(GEncodingTest, RandomBytesNeverBreakAConversion) {
  std::vector<GEncoding*> encodings = {GetASCIIEncoding(),    GetUTF8Encoding(),      GetUnicodeEncoding(),
                                       GetWinAnsiEncoding(),  GetMacRomanEncoding(),  GetPDFDocEncoding(),
                                       GetStandardEncoding(), GetMacExpertEncoding(), CodePage(1252),
                                       CodePage(932),         CodePage(936),          CodePage(65001)};
  std::mt19937 random(20240607);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(random() % 24, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    // A buffer of exactly the data, so that a read past the end is caught.
    std::vector<uint8_t> exact(bytes.begin(), bytes.end());
    GBuffer source;
    source.Refer(exact.data(), static_cast<int32_t>(exact.size()));
    for (GEncoding* from : encodings) {
      GBuffer units;
      const uint32_t decoded = from->Decode(source, GetUnicodeEncoding(), units);
      EXPECT_NE(decoded, 0u);
      EXPECT_EQ(decoded & ~7u, 0u);
      for (GEncoding* to : encodings) {
        GBuffer out;
        const uint32_t status = to->ConvertFrom(source, from, out);
        EXPECT_NE(status, 0u);
        EXPECT_EQ(status & ~7u, 0u);
      }
    }
  }
}

}  // namespace
