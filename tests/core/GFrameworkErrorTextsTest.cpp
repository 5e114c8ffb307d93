#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/errors/GFrameworkErrorTexts.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/messages/GMessageText.h"
#include "tests/support/FrameworkFixture.h"

namespace {

// The codes of the table, as ranges of consecutive codes. This test writes codes as numbers, not as their
// names in GFrameworkErrors.h: the numbers are the string IDs that string files translate, and it pins them.
const struct {
  uint32_t first;
  uint32_t last;
} kCodeRanges[] = {{2450, 2464},   {40000, 40079}, {40090, 40094}, {40100, 40106}, {40150, 40155},
                   {40160, 40171}, {40200, 40207}, {40250, 40256}, {40270, 40270}, {40275, 40281}};

// The texts other parts of the system raise or show as they stand.
const GStringTableEntry kFixedTexts[] = {
    {2450, "General Exception"},
    {2451, "Out of memory"},
    {2452, "Invalid data to decode"},
    {2459, "Action has been canceled"},
    {40010, "File or directory not found or incomplete path name"},
    {40015,
     "Duplicate file name and version / Destination file already exists / File found instead of folder"},
    {40017, "Invalid value passed a parameter"},
    {40033, "Files on different volumes"},
    {40052, "An unknown error has occurred"},
    {40063, "Unique file or folder can't be created"},
    {40066, "Path is not relative"},
    {40067, "Path is not absolute"},
    {40068, "Invalid path"},
    {40071, "A Win32 Hresult Error has occurred"},
    {40072, "A Win32 Shell Error has occurred"},
    {40073, "A Win32 System Error has occurred"},
    {40076, "Copying %1 to %2"},
    {40092, "Internal error. Could not lock."},
    {40153, "The message you tried to send was too large"},
    {40154, "Unknown IPC version"},
    {40160, "Not enough space left for the specified write operation"},
    {40161, "Not enough data left to read an object of the specified type"},
    {40162, "The specified shared memory identifier contains invalid characters"},
    {40163, "Unknown error while reading from the shared memory"},
    {40164, "Unknown error while writing to the shared memory"},
    {40168, "The specified shared memory was already created with another file size"},
};

const char* FindText(uint32_t code) {
  for (int32_t i = 0; i < kFrameworkErrorTextCount; ++i) {
    if (kFrameworkErrorTexts[i].id == code) return kFrameworkErrorTexts[i].text;
  }
  return nullptr;
}

TEST(GFrameworkErrorTextsTest, TableHoldsEveryCodeOfTheRangesInOrderWithAText) {
  std::vector<uint32_t> expected;
  for (const auto& range : kCodeRanges) {
    for (uint32_t code = range.first; code <= range.last; ++code) expected.push_back(code);
  }
  ASSERT_EQ(kFrameworkErrorTextCount, 148);
  ASSERT_EQ(expected.size(), 148u);
  for (int32_t i = 0; i < kFrameworkErrorTextCount; ++i) {
    EXPECT_EQ(kFrameworkErrorTexts[i].id, expected[i]) << i;
    ASSERT_NE(kFrameworkErrorTexts[i].text, nullptr) << kFrameworkErrorTexts[i].id;
    EXPECT_GT(std::strlen(kFrameworkErrorTexts[i].text), 0u) << kFrameworkErrorTexts[i].id;
  }
}

TEST(GFrameworkErrorTextsTest, FixedTextsStandAsTheSystemUsesThem) {
  for (const auto& fixed : kFixedTexts) {
    const char* text = FindText(fixed.id);
    ASSERT_NE(text, nullptr) << fixed.id;
    EXPECT_STREQ(text, fixed.text) << fixed.id;
  }
}

TEST(GFrameworkErrorTextsTest, SupportTextNamesTheSupportAddress) {
  EXPECT_NE(std::string(FindText(kErrorInternal)).find(kDefaultSupportAddress), std::string::npos);
}

class GFrameworkErrorTextsStartedTest : public FrameworkTest {};

TEST_F(GFrameworkErrorTextsStartedTest, EveryTextIsRegisteredInEnglishAtStartUp) {
  for (int32_t i = 0; i < kFrameworkErrorTextCount; ++i) {
    const GStringTableEntry& entry = kFrameworkErrorTexts[i];
    EXPECT_STREQ(GMessageText(entry.id).Resolve().GetUTF8().GetCString(), entry.text) << entry.id;
  }
}

}  // namespace
