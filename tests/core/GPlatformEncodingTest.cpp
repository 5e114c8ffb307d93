#include <gtest/gtest.h>

#include <string>

#include "core/encodings/GSharedEncodings.h"
#include "core/encodings/PWinPlatformEncoding.h"
#include "platform/WinAPI.h"
#include "tests/support/EncodingTestSupport.h"
#include "tests/support/FrameworkFixture.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/ScopedEnvironmentVariable.h"

namespace {

using GPlatformEncodingTest = FrameworkTest;

PWinPlatformEncodingFactory& Factory() { return *GetPlatformEncodingFactory(); }

std::string NameOf(GEncoding* encoding) { return BytesOf(encoding->GetName().GetAs(GetASCIIEncoding())); }

TEST_F(GPlatformEncodingTest, OneInstancePerCodePage) {
  GPlatformEncoding* first = Factory().GetEncodingForCodePage(1251);
  EXPECT_EQ(Factory().GetEncodingForCodePage(1251), first);
  EXPECT_NE(Factory().GetEncodingForCodePage(1252), first);
  EXPECT_EQ(Factory().GetJapaneseEncoding(), Factory().GetEncodingForCodePage(932));
  EXPECT_EQ(Factory().GetChineseEncoding(), Factory().GetEncodingForCodePage(936));
  EXPECT_EQ(NameOf(Factory().GetJapaneseEncoding()), "WinPlatformEncoding_CodePage932");
  EXPECT_EQ(Factory().GetSystemEncoding(), Factory().GetSystemEncoding());
}

#if ZZ_POSIX_MAPPING
TEST_F(GPlatformEncodingTest, SystemEncodingFollowsTheLocale) {
  const struct {
    const char* locale;
    const char* name;
  } cases[] = {
      {"ja_JP.UTF-8", "WinPlatformEncoding_CodePage932"},
      {"de_DE.UTF-8", "WinPlatformEncoding_CodePage1252"},
      {"ru_RU.UTF-8", "WinPlatformEncoding_CodePage1251"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    ScopedEnvironmentVariable locale("LC_ALL", c.locale);
    PWinPlatformEncodingFactory factory;  // reads the system code page on its first request
    EXPECT_EQ(NameOf(factory.GetSystemEncoding()), c.name);
  }
}
#endif

TEST_F(GPlatformEncodingTest, Conversions) {
  GPlatformEncoding* cp1252 = Factory().GetEncodingForCodePage(1252);
  GPlatformEncoding* cp932 = Factory().GetJapaneseEncoding();
  const struct {
    const char* what;
    GEncoding* source;
    std::string bytes;
    GEncoding* target;
    std::string expected;
    uint32_t status;
  } cases[] = {
      {"1252 decodes", cp1252, "caf\xe9 \x80", GetUnicodeEncoding(),
       BytesOf(UnitsBuffer(u"caf\u00e9 \u20ac")), 1},
      {"1252 encodes", GetUnicodeEncoding(), BytesOf(UnitsBuffer(u"\u00e9\u20ac")), cp1252, "\xe9\x80", 1},
      {"the default character", GetUnicodeEncoding(), BytesOf(UnitsBuffer(u"a\u0416")), cp1252, "a@", 2},
      {"Shift-JIS", GetUnicodeEncoding(), BytesOf(UnitsBuffer(u"\u3042")), cp932, "\x82\xa0", 1},
      {"Shift-JIS to 1252: decoded exactly, then replaced", cp932, "A\x82\xa0", cp1252, "A@", 3},
      {"empty text", cp932, "", GetUnicodeEncoding(), "", 1},
      {"UTF-8 code page, longer than its UTF-16", GetUnicodeEncoding(), BytesOf(UnitsBuffer(u"\u20ac")),
       Factory().GetEncodingForCodePage(CP_UTF8), "\xe2\x82\xac", 1},
      {"UTF-8 code page decodes", Factory().GetEncodingForCodePage(CP_UTF8), "\xe2\x82\xac!", GetUnicodeEncoding(),
       BytesOf(UnitsBuffer(u"\u20ac!")), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Converted result = Convert(c.source, BytesBuffer(c.bytes), c.target);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(BytesOf(result.out), c.expected);
  }
}

TEST_F(GPlatformEncodingTest, InvalidBytesGiveTheLenientResultWithStatus4) {
  GPlatformEncoding* cp932 = Factory().GetJapaneseEncoding();
  const std::string bytes = "A\x82";  // a lead byte cut off by the end of the text
  GBuffer units;
  EXPECT_EQ(cp932->Decode(BytesBuffer(bytes), GetUnicodeEncoding(), units), 4u);
  char16_t lenient[8];
  const int count = MultiByteToWideChar(932, MB_PRECOMPOSED, bytes.data(), 2, WinText(lenient), 8);
  ASSERT_GT(count, 0);
  EXPECT_EQ(UnitsOf(units), std::u16string(lenient, static_cast<size_t>(count)));
}

TEST_F(GPlatformEncodingTest, Folding) {
  GPlatformEncoding* system = Factory().GetSystemEncoding();
  GBuffer text = UnitsBuffer(u"e\u0301");
  system->Fold(text, false);
  EXPECT_EQ(UnitsOf(text), u"\u00e9");
  text = UnitsBuffer(u"\ufb01");
  system->Fold(text, true);
  EXPECT_EQ(UnitsOf(text), u"fi");
  GBuffer empty;
  system->Fold(empty, true);
  EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
