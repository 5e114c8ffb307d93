#include "core/text/GString.h"

#include <gtest/gtest.h>

#include <string>

#include "core/encodings/GEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "tests/support/FrameworkFixture.h"

namespace {

// UTF-16 text from a UTF-16 literal, in the Unicode encoding.
GString U(const std::u16string& text) {
  return GString(text.data(), static_cast<int32_t>(text.size() * 2), GetUnicodeEncoding(), true);
}

std::u16string Units(const GString& text) {
  const GBuffer units = text.GetUnicode();
  return std::u16string(reinterpret_cast<const char16_t*>(units.GetData()), units.GetSize() / 2);
}

// UTF-8 of UTF-16 text without surrogates, written here so that no normalisation comes between.
std::string ToUTF8(const std::u16string& text) {
  std::string utf8;
  for (const char16_t unit : text) {
    if (unit < 0x80) {
      utf8 += static_cast<char>(unit);
    } else if (unit < 0x800) {
      utf8 += static_cast<char>(0xC0 | (unit >> 6));
      utf8 += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (unit >> 12));
      utf8 += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return utf8;
}

std::string Bytes(const GBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}

using GStringTest = FrameworkTest;

TEST_F(GStringTest, LiteralsStayInTheDefaultEncodingUntilACharacterOperation) {
  GString text("abc");
  EXPECT_EQ(text.GetEncoding(), GetDefaultEncoding());
  EXPECT_EQ(text.GetEncoding(), GetASCIIEncoding());
  EXPECT_EQ(Bytes(text.GetBuffer()), "abc");
  EXPECT_EQ(text.GetLength(), 3);
  EXPECT_EQ(text.GetEncoding(), GetUnicodeEncoding());
  EXPECT_EQ(text.GetBuffer().GetSize(), 6);

  GString empty;
  EXPECT_EQ(empty.GetEncoding(), nullptr);
  empty.MakeUnicode();
  EXPECT_EQ(empty.GetEncoding(), GetUnicodeEncoding());
  empty.Clear();
  EXPECT_EQ(empty.GetEncoding(), nullptr);
}

TEST_F(GStringTest, EncodingsAreCountedByTheirStrings) {
  GEncoding* winAnsi = GetWinAnsiEncoding();
  const uint32_t before = winAnsi->GetRefCount();
  {
    GString a("x", winAnsi, true);
    GString b(a);
    GString c;
    c = b;
    EXPECT_EQ(winAnsi->GetRefCount(), before + 3);
  }
  EXPECT_EQ(winAnsi->GetRefCount(), before);
}

TEST_F(GStringTest, KeepEncodingDecidesWhenTextBecomesUnicode) {
  const char latin[] = "caf\xe9";
  const GString kept(latin, GetWinAnsiEncoding(), true);
  EXPECT_EQ(kept.GetEncoding(), GetWinAnsiEncoding());
  EXPECT_EQ(kept.GetBuffer().GetSize(), 4);
  const GString converted(latin, GetWinAnsiEncoding(), false);
  EXPECT_EQ(converted.GetEncoding(), GetUnicodeEncoding());
  EXPECT_EQ(Units(converted), u"caf\u00e9");
  EXPECT_TRUE(kept == converted);

  // Unicode text is normalised to composed form on the way in.
  const GString decomposed = U(u"e\u0301");
  EXPECT_EQ(Units(decomposed), u"\u00e9");
}

// Long Latin and CJK text is tested for composed form span by span against the ranges of its script (the
// script of the span before first); a unit outside them, anywhere in a span, still has the span composed.
TEST_F(GStringTest, TextOfLatinOrCjkCharactersIsComposedWhereverADecomposedOneStands) {
  const std::u16string ideographs(300, u'\u6587');
  const std::u16string letters(300, u'a');
  const struct {
    std::u16string text;
    std::u16string composed;
  } kCases[] = {
      {ideographs + u"\u304b\u3099", ideographs + u"\u304c"},                           // kana and sound mark
      {u"\u1100\u1161" + ideographs, u"\uac00" + ideographs},                          // Hangul jamo
      {ideographs.substr(0, 13) + u"e\u0301" + ideographs, ideographs.substr(0, 13) + u"\u00e9" + ideographs},
      {letters + u"\u3041\u309a", letters + u"\u3041\u309a"},  // no composition: stays as it is
      {letters + u"\u00c5\u0301", letters + u"\u01fa"},
      {letters + ideographs + letters + u"e\u0301", letters + ideographs + letters + u"\u00e9"},
      {ideographs + letters + ideographs + u"\u304b\u3099", ideographs + letters + ideographs + u"\u304c"},
  };
  for (const auto& c : kCases) {
    const std::string utf8 = ToUTF8(c.text);
    EXPECT_EQ(Units(GString(utf8.data(), static_cast<int32_t>(utf8.size()), GetUTF8Encoding(), false)), c.composed);
    EXPECT_EQ(Units(U(c.text)), c.composed);
  }
}

TEST_F(GStringTest, ComparisonAcrossEncodingsUsesUTF16) {
  EXPECT_TRUE(GString("caf\xe9", GetWinAnsiEncoding(), true) == U(u"caf\u00e9"));
  EXPECT_TRUE(GString("caf\x8e", GetMacRomanEncoding(), true) == GString("caf\xe9", GetWinAnsiEncoding(), true));
  // ASCII has no character for 0xE9: it decodes as the commercial at.
  EXPECT_TRUE(GString("caf\xe9") == U(u"caf@"));
  EXPECT_TRUE(GString("caf\xe9") != U(u"caf\u00e9"));
  EXPECT_TRUE(GString("abc") == GString("abc"));
  EXPECT_TRUE(GString() == GString(""));
  EXPECT_EQ(GString("key").Hash(), U(u"key").Hash());
}

TEST_F(GStringTest, ConvertToReportsTheStatus) {
  GBuffer out;
  EXPECT_EQ(U(u"caf\u00e9").ConvertTo(GetWinAnsiEncoding(), out), kConversionExact);
  EXPECT_EQ(Bytes(out), "caf\xe9");
  EXPECT_EQ(U(u"\u00e9").ConvertTo(GetASCIIEncoding(), out), kConversionReplaced);
  EXPECT_EQ(Bytes(out), "@");
  EXPECT_EQ(GString().ConvertTo(GetWinAnsiEncoding(), out), kConversionExact);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(Bytes(U(u"\u20ac").GetAs(GetUTF8Encoding())), "\xe2\x82\xac");
  EXPECT_STREQ(U(u"x\u00e9").GetUTF8().GetCString(), "x\xc3\xa9");
}

TEST_F(GStringTest, AppendJoinsAcrossEncodings) {
  GString text("ab");
  text += GString("cd");
  EXPECT_EQ(text.GetEncoding(), GetASCIIEncoding());
  EXPECT_EQ(Bytes(text.GetBuffer()), "abcd");
  text += GString("\xe9", GetWinAnsiEncoding(), true);
  EXPECT_EQ(text.GetEncoding(), GetUnicodeEncoding());
  EXPECT_EQ(Units(text), u"abcd\u00e9");

  GString empty;
  empty += GString("x", GetWinAnsiEncoding(), true);
  EXPECT_EQ(empty.GetEncoding(), GetWinAnsiEncoding());
  GString unchanged("x");
  unchanged += GString();
  EXPECT_EQ(unchanged.GetEncoding(), GetASCIIEncoding());
  EXPECT_EQ(Units(GString("a") + U(u"\u00e9")), u"a\u00e9");
}

TEST_F(GStringTest, CharacterOperations) {
  GString text = U(u"a\u00e9b\u00e9c");
  EXPECT_EQ(text.Find(GString("b"), 0), 2);
  EXPECT_EQ(text.Find(U(u"\u00e9"), 2), 3);
  EXPECT_EQ(text.Find(GString("z"), 0), -1);
  EXPECT_EQ(text.FindChar(0xE9, 0), 1);
  EXPECT_EQ(text.FindLastChar(0xE9, 2), 1);
  EXPECT_EQ(Units(text.Mid(1, 3)), u"\u00e9b\u00e9");
  EXPECT_EQ(Units(text.Mid(3)), u"\u00e9c");
  EXPECT_TRUE(text.Mid(9).IsEmpty());
  EXPECT_EQ(text.Mid(1).GetEncoding(), GetUnicodeEncoding());

  text.Insert(0, GString(">"));
  text.InsertChar(text.GetLength(), '<');
  text.InsertChar(99, '!');  // past the end: ignored
  EXPECT_EQ(Units(text), u">a\u00e9b\u00e9c<");
  text.Remove(1, 2);
  EXPECT_EQ(Units(text), u">b\u00e9c<");
  EXPECT_TRUE(text.ReplaceChar(0xE9, 'e', 0));
  EXPECT_FALSE(text.ReplaceChar('z', 'y', 0));
  EXPECT_EQ(Units(text), u">bec<");

  GString words("one two one");
  EXPECT_TRUE(words.ReplaceAll(GString("one"), GString("one one"), 0));
  EXPECT_EQ(Units(words), u"one one two one one");
  EXPECT_FALSE(words.ReplaceAll(GString(""), GString("x"), 0));
  EXPECT_FALSE(words.ReplaceAll(GString("three"), GString("x"), 0));
  GString tail("a-a-a");
  EXPECT_TRUE(tail.ReplaceAll(GString("a"), GString("b"), 1));
  EXPECT_EQ(Units(tail), u"a-b-b");
}

TEST_F(GStringTest, CaseMappingNeedsText) {
  GString text("MiXeD");
  text.ToLower();
  EXPECT_EQ(Units(text), u"mixed");
  text.ToUpper();
  EXPECT_EQ(Units(text), u"MIXED");
  GString none;
  none.ToUpper();
  EXPECT_EQ(none.GetEncoding(), nullptr);
}

TEST_F(GStringTest, FormatSubstitutesNumberedAndSequentialPlaceholders) {
  struct Case {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"%2-%1-%s-%s-%s-%3-%%", "y-x-x-y-%s-%3-%%"},
      {"%1%1", "xx"},
      {"100%", "100%"},
      {"%", "%"},
      {"%0 %9", "%0 %9"},
      {"", ""},
  };
  for (const Case& c : cases) {
    GString text(c.pattern);
    text.Format(GString("x"), GString("y"));
    EXPECT_EQ(Units(text), Units(GString(c.expected))) << c.pattern;
    EXPECT_EQ(text.GetEncoding(), GetUnicodeEncoding());
  }

  GString literal("[%1] [%2]");
  literal.Format(GString("%2"), GString("%1"));  // arguments are inserted literally, never rescanned
  EXPECT_EQ(Units(literal), u"[%2] [%1]");

  const GString a("a"), b = U(u"\u00e9"), missing;
  const GString* args[] = {&a, &b, &missing};
  GString three("%3<%2<%1<%s");
  three.FormatArgs(args, 3);
  EXPECT_EQ(Units(three), u"<\u00e9<a<a");
}

TEST_F(GStringTest, NumbersInTheDefaultEncoding) {
  EXPECT_EQ(Bytes(GString(int32_t{-5}).GetBuffer()), "-5");
  EXPECT_EQ(Bytes(GString(uint32_t{7}).GetBuffer()), "7");
  EXPECT_EQ(Bytes(GString(uint64_t{1} << 40).GetBuffer()), "1099511627776");
  EXPECT_EQ(Bytes(GString(2.50, GBuffer("%f")).GetBuffer()), "2.5");
  GString value = U(u"12.5mm");
  EXPECT_DOUBLE_EQ(value.ToDouble(), 12.5);
  EXPECT_EQ(value.ToInt(), 12);
  value.SetDouble(1.005, 1);
  EXPECT_EQ(value.GetEncoding(), GetASCIIEncoding());
  EXPECT_EQ(Bytes(value.GetBuffer()), "1");
}

}  // namespace
