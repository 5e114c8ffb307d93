// FoldStringW: canonical composition and decomposition, compatibility folding and digit folding.
#include <gtest/gtest.h>

#include <string>

#include "platform/WinAPI.h"
#include "tests/support/WineDifferences.h"

namespace {

std::u16string Fold(DWORD flags, const std::u16string& text) {
  const auto count = static_cast<int>(text.size());
  const int size = FoldStringW(flags, WinText(text.data()), count, nullptr, 0);
  std::u16string folded(static_cast<size_t>(size), u'\0');
  EXPECT_EQ(FoldStringW(flags, WinText(text.data()), count, WinText(folded.data()), size), size);
  return folded;
}

struct FoldCase {
  DWORD flags;
  const char16_t* text;
  const char16_t* folded;
};

TEST(FoldStringTest, FoldsAsTheFlagsSay) {
  ZZ_SKIP_UNDER_WINE("MAP_FOLDCZONE folds characters outside the compatibility zone (superscript two)");
  const FoldCase cases[] = {
      {MAP_PRECOMPOSED, u"e\u0301", u"\u00E9"},
      {MAP_PRECOMPOSED, u"\u1100\u1161", u"\uAC00"},
      {MAP_PRECOMPOSED, u"\uFB01", u"\uFB01"},
      {MAP_COMPOSITE, u"\u00E9", u"e\u0301"},
      {MAP_FOLDCZONE, u"\uFB01", u"fi"},
      {MAP_FOLDCZONE, u"\uFF21\uFF11\u00B2", u"A12"},
      {MAP_FOLDCZONE, u"e\u0301", u"\u00E9"},
      {MAP_FOLDCZONE | MAP_COMPOSITE, u"\u00E9\uFB01", u"e\u0301fi"},
      {MAP_FOLDDIGITS, u"\u0661\u0662\u0663-\u0966", u"123-0"},
      {MAP_FOLDDIGITS, u"\U0001D7CE\u00B2", u"0\u00B2"},  // a digit beyond the BMP; ² is no decimal digit
      {MAP_FOLDDIGITS | MAP_PRECOMPOSED, u"e\u0301\u0669", u"\u00E99"},
  };
  for (const FoldCase& foldCase : cases) {
    EXPECT_EQ(Fold(foldCase.flags, foldCase.text), foldCase.folded) << foldCase.flags;
  }
}

TEST(FoldStringTest, CountOfMinusOneIncludesTheTerminator) {
  EXPECT_EQ(FoldStringW(MAP_PRECOMPOSED, WinText(u"e\u0301"), -1, nullptr, 0), 2);
  char16_t folded[2];
  EXPECT_EQ(FoldStringW(MAP_PRECOMPOSED, WinText(u"e\u0301"), -1, WinText(folded), 2), 2);
  EXPECT_EQ(std::u16string(folded, 2), std::u16string(u"\u00E9\0", 2));
}

TEST(FoldStringTest, TooSmallBufferFailsWithInsufficientBuffer) {
  ZZ_SKIP_UNDER_WINE("a folded text longer than the buffer does not fail");
  char16_t folded[1];
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(FoldStringW(MAP_FOLDCZONE, WinText(u"\uFB01"), 1, WinText(folded), 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(FoldStringTest, RejectsBadFlagsAndArguments) {
  ZZ_SKIP_UNDER_WINE("it takes flags and arguments that the layer refuses (see platform/README.md)");
  char16_t folded[8];
  // MAP_EXPAND_LIGATURES, which Windows has, is beyond the layer.
  constexpr DWORD kExpandLigatures = 0x2000;
  for (DWORD flags : {DWORD{0}, static_cast<DWORD>(MAP_PRECOMPOSED | MAP_COMPOSITE), kExpandLigatures}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(FoldStringW(flags, WinText(u"abc"), 3, WinText(folded), 8), 0) << flags;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS)) << flags;
  }
  // Checks each call's result right after the call.
  const auto expectInvalidParameter = [](int result) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(ERROR_SUCCESS);
  };
  char16_t text[] = u"abc";
  expectInvalidParameter(FoldStringW(MAP_PRECOMPOSED, nullptr, 3, WinText(folded), 8));
  expectInvalidParameter(FoldStringW(MAP_PRECOMPOSED, WinText(text), 0, WinText(folded), 8));
  expectInvalidParameter(FoldStringW(MAP_PRECOMPOSED, WinText(text), -2, WinText(folded), 8));
  expectInvalidParameter(FoldStringW(MAP_PRECOMPOSED, WinText(text), 3, WinText(folded), -1));
  expectInvalidParameter(FoldStringW(MAP_PRECOMPOSED, WinText(text), 3, nullptr, 8));
  expectInvalidParameter(FoldStringW(MAP_PRECOMPOSED, WinText(text), 3, WinText(text), 4));
}

}  // namespace
