// FormatMessage with system texts: the English wording, languages, buffers and failures.
#include <gtest/gtest.h>

#include <string>

#include "platform/WinAPI.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/WineDifferences.h"

namespace {

constexpr DWORD kFromSystem = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

// What one FormatMessageA call in the allocated-buffer form gives: length, text and the last error.
struct Formatted {
  DWORD length;
  std::string text;
  DWORD error;
};

Formatted FormatAllocated(DWORD messageId, DWORD languageId, DWORD flags = kFromSystem) {
  char* buffer = nullptr;
  SetLastError(ERROR_SUCCESS);
  const DWORD length = FormatMessageA(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, messageId, languageId,
                                      reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
  Formatted result{length, buffer != nullptr ? std::string(buffer) : std::string(), GetLastError()};
  LocalFree(buffer);
  return result;
}

struct MessageCase {
  DWORD messageId;
  const char* text;
};

TEST(FormatMessageTest, AnswersWindowsEnglishTextsWithTheirLineBreak) {
  ZZ_SKIP_UNDER_WINE("Wine's system message texts are its own");
  const MessageCase cases[] = {
      {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
      {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
      {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
      {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
      {ERROR_SHARING_VIOLATION,
       "The process cannot access the file because it is being used by another process.\r\n"},
      {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
      {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n"},
      {ERROR_NO_UNICODE_TRANSLATION,
       "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
  };
  for (const MessageCase& messageCase : cases) {
    const Formatted formatted =
        FormatAllocated(messageCase.messageId, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT));
    EXPECT_EQ(formatted.text, messageCase.text) << messageCase.messageId;
    EXPECT_EQ(formatted.length, std::string(messageCase.text).size()) << messageCase.messageId;
  }
}

TEST(FormatMessageTest, FindsEnglishUnderNeutralAndEnglishLanguagesOnly) {
  ZZ_SKIP_UNDER_WINE("Wine's system message texts are its own");
  const DWORD englishOrNeutral[] = {0, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                    MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT),
                                    MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), 0x0809};
  for (DWORD languageId : englishOrNeutral) {
    EXPECT_EQ(FormatAllocated(ERROR_FILE_NOT_FOUND, languageId).text,
              "The system cannot find the file specified.\r\n")
        << languageId;
  }
  const DWORD otherLanguages[] = {0x0407, 0x0411, 0x040C};
  for (DWORD languageId : otherLanguages) {
    const Formatted formatted = FormatAllocated(ERROR_FILE_NOT_FOUND, languageId);
    EXPECT_EQ(formatted.length, 0u) << languageId;
    EXPECT_EQ(formatted.error, static_cast<DWORD>(ERROR_MUI_FILE_NOT_FOUND)) << languageId;
  }
}

TEST(FormatMessageTest, UnknownNumberFailsWithMessageNotFound) {
  const Formatted formatted = FormatAllocated(0x2A2A2A, 0);
  EXPECT_EQ(formatted.length, 0u);
  EXPECT_TRUE(formatted.text.empty());
  EXPECT_EQ(formatted.error, static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
}

TEST(FormatMessageTest, CallerBufferMustHoldTheTerminatorToo) {
  ZZ_SKIP_UNDER_WINE("Wine's system message texts are its own");
  const std::string expected = "Access is denied.\r\n";
  char buffer[64];
  const auto exactSize = static_cast<DWORD>(expected.size());
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(FormatMessageA(kFromSystem, nullptr, ERROR_ACCESS_DENIED, 0, buffer, exactSize, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(FormatMessageA(kFromSystem, nullptr, ERROR_ACCESS_DENIED, 0, buffer, exactSize + 1, nullptr),
            exactSize);
  EXPECT_EQ(std::string(buffer), expected);
}

TEST(FormatMessageTest, WideTextsEqualTheNarrowOnes) {
  char16_t wide[256];
  char narrow[256];
  for (DWORD messageId = 0; messageId < 20000; ++messageId) {
    const DWORD narrowLength = FormatMessageA(kFromSystem, nullptr, messageId, 0, narrow, 256, nullptr);
    const DWORD wideLength = FormatMessageW(kFromSystem, nullptr, messageId, 0, WinText(wide), 256, nullptr);
    ASSERT_EQ(narrowLength, wideLength) << messageId;
    if (narrowLength == 0) continue;
    EXPECT_EQ(std::u16string(wide), std::u16string(narrow, narrow + narrowLength)) << messageId;
  }
}

TEST(FormatMessageTest, WideAllocatedBufferHoldsTheText) {
  char16_t* buffer = nullptr;
  const DWORD length = FormatMessageW(kFromSystem | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                                      ERROR_INVALID_FLAGS, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(std::u16string(buffer, length), u"Invalid flags.\r\n");
  LocalFree(buffer);
}

TEST(FormatMessageTest, InsertsAreLeftAsTheyStandOnlyWhenIgnored) {
  ZZ_SKIP_UNDER_WINE("Wine's system message texts are its own");
  EXPECT_EQ(FormatAllocated(ERROR_MR_MID_NOT_FOUND, 0).text,
            "The system cannot find message text for message number 0x%1 in the message file for %2.\r\n");
  const Formatted expanded = FormatAllocated(ERROR_MR_MID_NOT_FOUND, 0, FORMAT_MESSAGE_FROM_SYSTEM);
  EXPECT_EQ(expanded.length, 0u);
  EXPECT_EQ(expanded.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A text without inserts needs no arguments.
  EXPECT_EQ(FormatAllocated(ERROR_ACCESS_DENIED, 0, FORMAT_MESSAGE_FROM_SYSTEM).text,
            "Access is denied.\r\n");
}

// Windows has the other sources; the layer only the system table.
#if ZZ_POSIX_MAPPING
TEST(FormatMessageTest, OnlyTheSystemTableIsASource) {
  const DWORD unsupported[] = {FORMAT_MESSAGE_IGNORE_INSERTS, FORMAT_MESSAGE_FROM_STRING | kFromSystem,
                               FORMAT_MESSAGE_FROM_HMODULE | kFromSystem, kFromSystem | 80};
  for (DWORD flags : unsupported) {
    const Formatted formatted = FormatAllocated(ERROR_ACCESS_DENIED, 0, flags);
    EXPECT_EQ(formatted.length, 0u) << flags;
    EXPECT_EQ(formatted.error, static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << flags;
  }
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(FormatMessageA(kFromSystem, nullptr, ERROR_ACCESS_DENIED, 0, nullptr, 64, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
#endif

}  // namespace
