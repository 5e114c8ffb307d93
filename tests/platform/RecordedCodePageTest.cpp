// The recorded code pages (platform/posix/text/CodePageData.h) held against MultiByteToWideChar and
// WideCharToMultiByte, every byte, pair and UTF-16 unit. Under Wine this holds the record against the
// system it was made from, so a record that Wine no longer confirms fails here; on Linux it holds the layer
// to the record.
#include <gtest/gtest.h>

#include <iomanip>
#include <map>
#include <sstream>
#include <string>

#include "platform/WinAPI.h"
#include "platform/posix/text/CodePageData.h"

namespace {

using zzplatform::kRecordedCodePageCount;
using zzplatform::kRecordedCodePages;
using zzplatform::RecordedCodePage;

constexpr char16_t kNoChar = 0xFFFF;

// The units of a conversion, or "failed <error>".
std::u16string DecodedOrError(UINT codePage, DWORD flags, const std::string& bytes, DWORD& error) {
  WCHAR units[8];
  SetLastError(ERROR_SUCCESS);
  const int count =
      MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), units, 8);
  error = count > 0 ? ERROR_SUCCESS : GetLastError();
  return count > 0 ? std::u16string(FrameworkText(units), static_cast<size_t>(count)) : std::u16string();
}

// The code of a unit (a byte, or lead << 8 | trail), or -1 when the default character was used.
int EncodedCode(UINT codePage, DWORD flags, char16_t unit) {
  char bytes[8];
  BOOL usedDefault = FALSE;
  const WCHAR wide = static_cast<WCHAR>(unit);
  const int count = WideCharToMultiByte(codePage, flags, &wide, 1, bytes, 8, nullptr, &usedDefault);
  if (count <= 0 || usedDefault) return -1;
  const auto first = static_cast<unsigned char>(bytes[0]);
  return count == 1 ? first : first << 8 | static_cast<unsigned char>(bytes[1]);
}

bool IsLeadByte(const RecordedCodePage& page, int byte) {
  for (const auto& range : page.leadRanges) {
    if (range[1] != 0 && byte >= range[0] && byte <= range[1]) return true;
  }
  return false;
}

// Collects the mismatches of one code page and reports the first few of them.
class Mismatches {
 public:
  void Add(const std::string& what) {
    if (++fCount <= 10) fText << "\n  " << what;
  }
  ::testing::AssertionResult Result(unsigned codePage) const {
    if (fCount == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "code page " << codePage << ": " << fCount << " answers differ"
                                         << fText.str();
  }

 private:
  int fCount = 0;
  std::ostringstream fText;
};

// A byte or a code in hexadecimal, of at least two digits.
std::string Hex(int value) {
  std::ostringstream text;
  text << std::hex << std::uppercase << std::setw(2) << std::setfill('0') << value;
  return text.str();
}

// Decodes the bytes both ways and expects the recorded character, or a strict failure and the lenient
// replacement.
void ExpectDecoding(const RecordedCodePage& page, const std::string& bytes, char16_t recorded,
                    const std::u16string& lenient, Mismatches& mismatches) {
  std::string name;
  for (const char byte : bytes) name += Hex(static_cast<unsigned char>(byte)) + " ";
  DWORD error = 0;
  const std::u16string strict = DecodedOrError(page.codePage, MB_ERR_INVALID_CHARS, bytes, error);
  const bool defined = recorded != kNoChar;
  if (defined ? strict != std::u16string(1, recorded) : error != ERROR_NO_UNICODE_TRANSLATION) {
    const std::string answer = strict.empty() ? "error " + std::to_string(error) : Hex(strict[0]);
    mismatches.Add(name + "strictly: " + answer);
  }
  if (DecodedOrError(page.codePage, 0, bytes, error) != (defined ? std::u16string(1, recorded) : lenient)) {
    mismatches.Add(name + "leniently");
  }
}

// A byte on its own: its character, a private-use one failing strictly; a lead byte alone: the replacement.
// A pair: its character, or else the replacement, which takes the second byte with it unless it is a NUL.
TEST(RecordedCodePageTest, EveryByteAndPairDecodesAsRecorded) {
  for (size_t index = 0; index < kRecordedCodePageCount; ++index) {
    const RecordedCodePage& page = kRecordedCodePages[index];
    Mismatches mismatches;
    const char16_t* row = page.pairs;
    for (int first = 0; first < 0x100; ++first) {
      const std::string single(1, static_cast<char>(first));
      if (!IsLeadByte(page, first)) {
        const char16_t unit = page.bytes[first];
        const bool privateUse = unit >= 0xE000 && unit <= 0xF8FF;
        ExpectDecoding(page, single, privateUse ? kNoChar : unit, std::u16string(1, unit), mismatches);
        continue;
      }
      ExpectDecoding(page, single, kNoChar, std::u16string(1, page.pairReplacement), mismatches);
      for (int second = 0; second < 0x100; ++second) {
        std::u16string lenient(1, page.pairReplacement);
        if (second == 0) lenient.push_back(u'\0');
        ExpectDecoding(page, single + static_cast<char>(second), row[second], lenient, mismatches);
      }
      row += 256;
    }
    EXPECT_TRUE(mismatches.Result(page.codePage));
  }
}

// A character encodes as the lowest code that gives it, or as its preferred code; a character without a code
// takes the default character, or its best fit unless WC_NO_BEST_FIT_CHARS forbids it.
TEST(RecordedCodePageTest, EveryUnitEncodesAsRecorded) {
  for (size_t index = 0; index < kRecordedCodePageCount; ++index) {
    const RecordedCodePage& page = kRecordedCodePages[index];
    std::map<char16_t, int> exact;
    const char16_t* row = page.pairs;
    for (int first = 0; first < 0x100; ++first) {
      if (!IsLeadByte(page, first)) {
        if (page.bytes[first] != kNoChar) exact.emplace(page.bytes[first], first);
        continue;
      }
      for (int second = 0; second < 0x100; ++second) {
        if (row[second] != kNoChar) exact.emplace(row[second], first << 8 | second);
      }
      row += 256;
    }
    for (size_t i = 0; i < page.preferredCodeCount; ++i) {
      exact[page.preferredCodes[i].unit] = page.preferredCodes[i].code;
    }
    std::map<char16_t, int> bestFit(exact);
    for (size_t i = 0; i < page.bestFitCount; ++i) bestFit[page.bestFits[i].unit] = page.bestFits[i].code;
    Mismatches mismatches;
    for (int value = 0; value < 0x10000; ++value) {
      const auto unit = static_cast<char16_t>(value);
      const auto expected = [unit](const std::map<char16_t, int>& codes) {
        const auto found = codes.find(unit);
        return found == codes.end() ? -1 : found->second;
      };
      const int fitted = EncodedCode(page.codePage, 0, unit);
      if (fitted != expected(bestFit)) mismatches.Add("U+" + Hex(value) + " with best fit: " + Hex(fitted));
      const int strict = EncodedCode(page.codePage, WC_NO_BEST_FIT_CHARS, unit);
      if (strict != expected(exact)) mismatches.Add("U+" + Hex(value) + " without best fit: " + Hex(strict));
    }
    EXPECT_TRUE(mismatches.Result(page.codePage));
  }
}

}  // namespace
