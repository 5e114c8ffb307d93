// Code page conversion: MultiByteToWideChar and WideCharToMultiByte for the Windows code pages and UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/platform/ScopedLocaleEnvironment.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/WineDifferences.h"

namespace {

// The result of one conversion: its text, or the last error when it failed.
template <typename Text>
struct Converted {
  bool ok;
  Text text;
  DWORD error;
  bool usedDefault;
};

Converted<std::u16string> Decode(UINT codePage, const std::string& bytes,
                                 DWORD flags = MB_ERR_INVALID_CHARS) {
  const auto count = static_cast<int>(bytes.size());
  SetLastError(ERROR_SUCCESS);
  const int size = MultiByteToWideChar(codePage, flags, bytes.data(), count, nullptr, 0);
  if (size == 0) return {false, {}, GetLastError(), false};
  std::u16string text(static_cast<size_t>(size), u'\0');
  EXPECT_EQ(MultiByteToWideChar(codePage, flags, bytes.data(), count, WinText(text.data()), size), size);
  return {true, text, ERROR_SUCCESS, false};
}

// Asks for the used-default flag except from UTF-8, which refuses it.
Converted<std::string> Encode(UINT codePage, const std::u16string& text, const char* defaultChar = nullptr,
                              DWORD flags = 0) {
  const auto count = static_cast<int>(text.size());
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultFlag = codePage == CP_UTF8 ? nullptr : &usedDefault;
  SetLastError(ERROR_SUCCESS);
  const int size =
      WideCharToMultiByte(codePage, flags, WinText(text.data()), count, nullptr, 0, defaultChar, usedDefaultFlag);
  if (size == 0) return {false, {}, GetLastError(), false};
  std::string bytes(static_cast<size_t>(size), '\0');
  EXPECT_EQ(WideCharToMultiByte(codePage, flags, WinText(text.data()), count, bytes.data(), size, defaultChar,
                                usedDefaultFlag),
            size);
  return {true, bytes, ERROR_SUCCESS, usedDefault == TRUE};
}

struct SampleCase {
  UINT codePage;
  const char* bytes;
  const char16_t* text;
};

TEST(CodePageTest, SamplesConvertBothWays) {
  const SampleCase cases[] = {
      {1252, "caf\xE9 \x80", u"caf\u00E9 \u20AC"},
      {1252, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
      {932, "\x93\xFA\x96\x7B\x8C\xEA", u"\u65E5\u672C\u8A9E"},
      {932, "\x82\xA0\xB1\x5C\x7E", u"\u3042\uFF71\\~"},
      {932, "\x81\x60\x87\x40", u"\uFF5E\u2460"},
      {936, "\xC4\xE3\xBA\xC3\x80", u"\u4F60\u597D\u20AC"},
      {949, "\xC7\xD1\xB1\xB9", u"\uD55C\uAD6D"},
      {950, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
      {437, "\x82\xE6\xDB\x1A\x7F", u"\u00E9\u00B5\u2588\u001A\u007F"},
      {850, "\x9B\xD5", u"\u00F8\u0131"},
      {866, "\x80\xE0", u"\u0410\u0440"},
      {1250, "\xA3\xF3\x64\x9F", u"\u0141\u00F3d\u017A"},
      {1251, "\xCF\xF0\xE8", u"\u041F\u0440\u0438"},
      {1253, "\xC1\xE2", u"\u0391\u03B2"},
      {1254, "\xD0\xFD", u"\u011E\u0131"},
      {1255, "\xE0\xCA", u"\u05D0\u05BA"},
      {1256, "\xC7\x81", u"\u0627\u067E"},
      {1257, "\xC0\xE8", u"\u0104\u010D"},
      {1258, "\xC3\xD0", u"\u0102\u0110"},
      {874, "\xA1\xE0", u"\u0E01\u0E40"},
      {CP_UTF8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600"},
  };
  for (const SampleCase& sample : cases) {
    const Converted<std::u16string> decoded = Decode(sample.codePage, sample.bytes);
    EXPECT_TRUE(decoded.ok) << sample.codePage << " " << decoded.error;
    EXPECT_EQ(decoded.text, sample.text) << sample.codePage;
    const Converted<std::string> encoded = Encode(sample.codePage, sample.text);
    EXPECT_EQ(encoded.text, sample.bytes) << sample.codePage;
    EXPECT_FALSE(encoded.usedDefault) << sample.codePage;
  }
}

constexpr UINT kTableCodePages[] = {874,  932,  936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256,
                                    1257, 1258, 437, 737, 775, 850,  852,  855,  857,  862,  866};

bool IsDoubleByte(UINT codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// Every code that decodes strictly to one character gives a character that encodes back to a code of that
// character. (Not always the same code: 932 has duplicates, of which Windows encodes one.)
TEST(CodePageTest, EveryDefinedCodeRoundTrips) {
  for (UINT codePage : kTableCodePages) {
    int defined = 0;
    const int codes = IsDoubleByte(codePage) ? 0x10000 : 0x100;
    for (int code = 0; code < codes; ++code) {
      const std::string bytes = code < 0x100
                                    ? std::string(1, static_cast<char>(code))
                                    : std::string{static_cast<char>(code >> 8), static_cast<char>(code)};
      const Converted<std::u16string> decoded = Decode(codePage, bytes);
      if (!decoded.ok || decoded.text.size() != 1) continue;
      ++defined;
      const Converted<std::string> encoded = Encode(codePage, decoded.text);
      ASSERT_FALSE(encoded.usedDefault) << codePage << " code " << code;
      ASSERT_EQ(Decode(codePage, encoded.text).text, decoded.text) << codePage << " code " << code;
    }
    EXPECT_GE(defined, IsDoubleByte(codePage) ? 7000 : 200) << codePage;
  }
}

// Windows maps every byte of these code pages to a character (857 alone leaves three bytes undefined).
TEST(CodePageTest, EveryByteOfASingleByteCodePageDecodesLeniently) {
  for (UINT codePage : kTableCodePages) {
    if (IsDoubleByte(codePage) || codePage == 857) continue;
    for (int byte = 0; byte < 0x100; ++byte) {
      const Converted<std::u16string> decoded = Decode(codePage, std::string(1, static_cast<char>(byte)), 0);
      ASSERT_TRUE(decoded.ok) << codePage << " byte " << byte;
      ASSERT_EQ(decoded.text.size(), 1u) << codePage << " byte " << byte;
      if (byte != '?') {
        EXPECT_NE(decoded.text[0], u'?') << codePage << " byte " << byte;
      }
    }
  }
}

struct InvalidCase {
  UINT codePage;
  const char* bytes;
  const char16_t* lenient;  // what the conversion gives without MB_ERR_INVALID_CHARS
};

void ExpectFailsStrictlyAndIsReplacedLeniently(const InvalidCase& invalid) {
  const Converted<std::u16string> strict = Decode(invalid.codePage, invalid.bytes);
  EXPECT_FALSE(strict.ok) << invalid.codePage << " " << invalid.bytes;
  EXPECT_EQ(strict.error, static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION)) << invalid.codePage;
  const Converted<std::u16string> lenient = Decode(invalid.codePage, invalid.bytes, 0);
  EXPECT_TRUE(lenient.ok) << invalid.codePage;
  EXPECT_EQ(lenient.text, invalid.lenient) << invalid.codePage << " " << invalid.bytes;
}

TEST(CodePageTest, InvalidInputFailsStrictlyAndIsReplacedLeniently) {
  const InvalidCase cases[] = {
      {932, "a\x81", u"a\u30FB"},  // a lead byte cut off by the end
      {932,
       "\x81\xFD"
       "c",
       u"\u30FB"
       "c"},                               // a non-ASCII byte that cannot be a trail byte goes with the lead
      {932, "\xA0\xFD", u"\uF8F0\uF8F1"},  // undefined single bytes: Windows' private-use characters
      {936, "\xFF", u"\uF8F5"},
      {1253, "\xAA\xD2\xFF", u"\uF8F9\uF8FA\uF8FB"},
      {1255, "\xD9\xFF", u"\uF88D\uF896"},
      {1257, "\xA1\xA5", u"\uF8FC\uF8FD"},
      {874, "\xDB", u"\uF8C1"},
      // An undefined pair takes its second byte with it, whatever it is: in an empty row of the table, at
      // a byte that is not in the row, at a byte that cannot be a second byte.
      {932, "\x85\x40", u"\u30FB"},
      {932, "\x81\x7F", u"\u30FB"},
      {932, "\x81\x20\x62", u"\u30FB\x62"},
      {936, "\x81 ", u"?"},
      {949, "\xC9\x20", u"?"},
      {950, "\xA1\x30", u"?"},
      {CP_UTF8, "\xC3\x28", u"\uFFFD("},
      {CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},  // an overlong form
      {CP_UTF8, "ab\xE2\x82", u"ab\uFFFD"},
  };
  for (const InvalidCase& invalid : cases) ExpectFailsStrictlyAndIsReplacedLeniently(invalid);
}

// Where Microsoft's documentation says nothing and Wine answers otherwise (platform/README.md): Wine gives
// 857's undefined byte a private-use character; it replaces an encoded surrogate with two characters, not
// one for each byte as Unicode advises.
TEST(CodePageTest, UndefinedBytesAndEncodedSurrogatesGiveOneReplacementPerByte) {
  ZZ_SKIP_UNDER_WINE("its answers to 857's 0xD5 and to encoded surrogates");
  const InvalidCase cases[] = {
      {857, "\xD5", u"?"},
      {CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
  };
  for (const InvalidCase& invalid : cases) ExpectFailsStrictlyAndIsReplacedLeniently(invalid);
}

struct UnmappableCase {
  UINT codePage;
  const char16_t* text;
  const char* defaultChar;
  const char* bytes;
};

TEST(CodePageTest, UnmappableCharactersGiveTheDefaultCharacter) {
  const UnmappableCase cases[] = {
      {1252, u"a\u4E2D", nullptr, "a?"},
      {1252, u"a\u4E2D", "@", "a@"},
      {1252, u"\U0001F600", nullptr, "??"},  // each half of a surrogate pair
      {1252, u"\xD800x", nullptr, "?x"},
      {437, u"\u20AC", "*", "*"},
      {932, u"\u0E01", nullptr, "?"},
      {932, u"\u0E01", "\x81\x45", "\x81\x45"},  // a double-byte default character
      {936, u"\u0E01", nullptr, "?"},
      // Microsoft's tables fit neither the not-equal sign to "=" nor these to the characters of 932 that
      // look like them (the wave dash, the double vertical line, the minus sign, the overline).
      {1252, u"\u2260", nullptr, "?"},
      {932, u"\u301C\u2016\u2212\u203E", nullptr, "????"},
  };
  // These have no best fit either.
  for (const DWORD flags : {DWORD{0}, static_cast<DWORD>(WC_NO_BEST_FIT_CHARS)}) {
    for (const UnmappableCase& unmappable : cases) {
      const Converted<std::string> encoded =
          Encode(unmappable.codePage, unmappable.text, unmappable.defaultChar, flags);
      EXPECT_TRUE(encoded.ok) << unmappable.codePage;
      EXPECT_EQ(encoded.text, unmappable.bytes) << unmappable.codePage << " flags " << flags;
      EXPECT_TRUE(encoded.usedDefault) << unmappable.codePage;
    }
  }
}

// Windows fits a character that a code page lacks to a similar one that it has; WC_NO_BEST_FIT_CHARS gives
// the default character instead.
TEST(CodePageTest, MissingCharactersFitASimilarOneUnlessTheCallerForbidsIt) {
  const struct {
    UINT codePage;
    const char16_t* text;
    const char* bestFit;
  } cases[] = {
      {1252, u"\u03BC", "\xB5"},  // the Greek mu as the micro sign
      {1252, u"\u0100\u01CD", "AA"},  // base letters of decomposed characters
      {1252, u"\uFF21\uFF41", "Aa"},  // fullwidth forms
      {932, u"\u00E9", "e"},
      // Microsoft's tables, not Unicode's decompositions: infinity as 8, the dotless i, the minus sign,
      // the en space and the ideographic space; the broken bar and the guillemet of 932.
      {1252, u"\u221E\u0131\u2212\u2002\u3000", "8i-  "},
      {932, u"\u00A6\u00AB", "|\x81\xE1"},
  };
  for (const auto& c : cases) {
    const Converted<std::string> fitted = Encode(c.codePage, c.text);
    EXPECT_TRUE(fitted.ok) << c.codePage;
    EXPECT_EQ(fitted.text, c.bestFit) << c.codePage;
    EXPECT_FALSE(fitted.usedDefault) << c.codePage;
    const Converted<std::string> exact = Encode(c.codePage, c.text, nullptr, WC_NO_BEST_FIT_CHARS);
    EXPECT_TRUE(exact.ok) << c.codePage;
    EXPECT_EQ(exact.text, std::string(std::char_traits<char16_t>::length(c.text), '?')) << c.codePage;
    EXPECT_TRUE(exact.usedDefault) << c.codePage;
  }
}

TEST(CodePageTest, CountOfMinusOneIncludesTheTerminator) {
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 4);
  char16_t wide[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, WinText(wide), 4), 4);
  EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"abc\0", 4));
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, WinText(wide), 4), 3);
  EXPECT_EQ(WideCharToMultiByte(932, 0, WinText(u"\u65E5"), -1, nullptr, 0, nullptr, nullptr), 3);
  char bytes[3];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, WinText(u"\u00E9"), -1, bytes, 3, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(bytes, 3), std::string("\xC3\xA9\0", 3));
}

TEST(CodePageTest, TooSmallBufferFailsWithInsufficientBuffer) {
  char16_t wide[3];
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, WinText(wide), 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char bytes[1];
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(WideCharToMultiByte(932, 0, WinText(u"\u65E5"), 1, bytes, 1, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CodePageTest, UsedDefaultFlagIsReportedBySizeQueriesToo) {
  BOOL usedDefault = FALSE;
  EXPECT_EQ(WideCharToMultiByte(1252, 0, WinText(u"\u4E2D"), 1, nullptr, 0, nullptr, &usedDefault), 1);
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, WinText(u"abc"), 3, nullptr, 0, nullptr, &usedDefault), 3);
  EXPECT_FALSE(usedDefault);
}

struct CallResult {
  int result;
  DWORD error;
};

TEST(CodePageTest, BadArgumentsAndFlagsFailAsOnWindows) {
  ZZ_SKIP_UNDER_WINE("it takes a default character and flags for UTF-8 that Microsoft documents as errors");
  char16_t wide[8];
  char bytes[8];
  const auto decode = [&](UINT codePage, DWORD flags, const char* input, int count, char16_t* output,
                          int outputCount) {
    SetLastError(ERROR_SUCCESS);
    return CallResult{MultiByteToWideChar(codePage, flags, input, count, WinText(output), outputCount),
                      GetLastError()};
  };
  const auto encode = [&](UINT codePage, DWORD flags, const char16_t* input, int count,
                          const char* defaultChar, BOOL* usedDefault) {
    SetLastError(ERROR_SUCCESS);
    return CallResult{WideCharToMultiByte(codePage, flags, WinText(input), count, bytes, 8, defaultChar, usedDefault),
                      GetLastError()};
  };
  BOOL usedDefault = FALSE;
  const std::pair<const char*, CallResult> cases[] = {
      {"null input", decode(1252, 0, nullptr, 3, wide, 8)},
      {"empty input", decode(1252, 0, "abc", 0, wide, 8)},
      {"count below -1", decode(1252, 0, "abc", -2, wide, 8)},
      {"negative output count", decode(1252, 0, "abc", 3, wide, -1)},
      {"null output", decode(1252, 0, "abc", 3, nullptr, 8)},
      {"unsupported code page", decode(12345, 0, "abc", 3, wide, 8)},
      {"UTF-8 default char", encode(CP_UTF8, 0, u"abc", 3, "?", nullptr)},
      {"UTF-8 used flag", encode(CP_UTF8, 0, u"abc", 3, nullptr, &usedDefault)},
      {"unsupported code page", encode(12345, 0, u"abc", 3, nullptr, nullptr)},
  };
  for (const auto& [what, call] : cases) {
    EXPECT_EQ(call.result, 0) << what;
    EXPECT_EQ(call.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << what;
  }
  const std::pair<const char*, CallResult> flagCases[] = {
      {"precomposed and composite", decode(1252, MB_PRECOMPOSED | MB_COMPOSITE, "abc", 3, wide, 8)},
      {"unknown flag", decode(1252, 0x1000, "abc", 3, wide, 8)},
      {"UTF-8 with precomposed", decode(CP_UTF8, MB_PRECOMPOSED, "abc", 3, wide, 8)},
      {"WC_ERR_INVALID_CHARS for a table", encode(1252, WC_ERR_INVALID_CHARS, u"abc", 3, nullptr, nullptr)},
      {"UTF-8 with composite check", encode(CP_UTF8, WC_COMPOSITECHECK, u"abc", 3, nullptr, nullptr)},
  };
  for (const auto& [what, call] : flagCases) {
    EXPECT_EQ(call.result, 0) << what;
    EXPECT_EQ(call.error, static_cast<DWORD>(ERROR_INVALID_FLAGS)) << what;
  }
  const char same[] = "ab";
  EXPECT_EQ(MultiByteToWideChar(1252, 0, same, 2, reinterpret_cast<LPWSTR>(const_cast<char*>(same)), 1),
            0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePageTest, Utf8LoneSurrogateIsReplacedUnlessStrict) {
  EXPECT_EQ(Encode(CP_UTF8, u"a\xDC00").text, "a\xEF\xBF\xBD");
  const Converted<std::string> strict = Encode(CP_UTF8, u"a\xDC00", nullptr, WC_ERR_INVALID_CHARS);
  EXPECT_FALSE(strict.ok);
  EXPECT_EQ(strict.error, static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePageTest, CompositeFlagsDecomposeAndCompose) {
  EXPECT_EQ(Decode(1252, "\xE9", MB_COMPOSITE).text, u"e\u0301");
  EXPECT_EQ(Decode(1252, "\xE9", MB_PRECOMPOSED).text, u"\u00E9");
  EXPECT_EQ(Encode(1252, u"e\u0301", nullptr, WC_COMPOSITECHECK).text, "\xE9");
  EXPECT_EQ(Encode(1252, u"e\u0301", nullptr, WC_NO_BEST_FIT_CHARS).text, "e?");
  EXPECT_EQ(Encode(1252, u"e\u0301").text, "e\xB4");  // the combining accent fits the spacing one
}

#if ZZ_POSIX_MAPPING
TEST(CodePageTest, SystemCodePagesFollowTheLocaleEnvironment) {
  {
    const ScopedLocaleEnvironment environment(LocaleSettings{{"LANG", "ja_JP.UTF-8"}});
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_EQ(GetOEMCP(), 932u);
    EXPECT_EQ(Decode(CP_ACP, "\x93\xFA").text, u"\u65E5");
  }
  {
    const ScopedLocaleEnvironment environment(LocaleSettings{{"LC_ALL", "ru_RU.UTF-8"}, {"LANG", "ja_JP"}});
    EXPECT_EQ(GetACP(), 1251u);
    EXPECT_EQ(Decode(CP_OEMCP, "\x80").text, u"\u0410");
  }
  {
    const ScopedLocaleEnvironment environment(LocaleSettings{});
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetOEMCP(), 437u);
    EXPECT_EQ(Decode(CP_OEMCP, "\x82").text, u"\u00E9");
  }
  {
    // Hindi has no ANSI code page; a system in that locale answers the US ones.
    const ScopedLocaleEnvironment environment(LocaleSettings{{"LANG", "hi_IN.UTF-8"}});
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetOEMCP(), 437u);
  }
}
#endif

TEST(CodePageTest, ThreadsMayShareATableFromItsFirstUse) {
  const std::string bytes = "\xC7\xD1\xB1\xB9\xBE\xEE";
  const std::u16string expected = u"\uD55C\uAD6D\uC5B4";
  constexpr int kThreads = 8;
  std::vector<std::u16string> results(kThreads);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&results, &bytes, thread] {
      char16_t wide[8];
      const int count = MultiByteToWideChar(949, 0, bytes.data(), static_cast<int>(bytes.size()), WinText(wide), 8);
      results[thread].assign(wide, static_cast<size_t>(std::max(count, 0)));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::u16string& result : results) EXPECT_EQ(result, expected);
}

}  // namespace
