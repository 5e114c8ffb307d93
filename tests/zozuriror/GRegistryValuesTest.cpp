// Registry values read by their type and byte count, and what the machine tells through them.
#include "zozuriror/system/windows/GRegistryValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/FrameworkFixture.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/StringTablesFixture.h"
#include "zozuriror/system/windows/GMachineInfo.h"

#if ZZ_POSIX_MAPPING
#include "tests/support/CpuInfo.h"
#endif

namespace {

constexpr LPCWSTR kCurrentVersionKey = WTEXT("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");

std::vector<BYTE> Units(const std::u16string& text) {
  std::vector<BYTE> bytes(text.size() * 2);
  std::memcpy(bytes.data(), text.data(), bytes.size());
  return bytes;
}

struct DecodeCase {
  const char* what;
  DWORD type;
  std::vector<BYTE> bytes;
  bool decoded;
  std::string text;
};

using RegistryTextTest = FrameworkTest;

TEST_F(RegistryTextTest, IsReadWithinItsByteCountWithATrailingZeroDroppedOnlyWhenPresent) {
  // The registry does not promise a terminator: a full buffer of letters ends where the count says.
  const std::vector<BYTE> full = Units(std::u16string(128, u'x'));
  const DecodeCase cases[] = {
      {"terminated", REG_SZ, Units(std::u16string(u"AMD EPYC") + u'\0'), true, "AMD EPYC"},
      {"unterminated", REG_SZ, Units(u"AMD EPYC"), true, "AMD EPYC"},
      {"full buffer", REG_SZ, full, true, std::string(128, 'x')},
      {"odd byte count", REG_SZ, {'A', 0, 'B'}, true, "A"},
      {"empty", REG_SZ, {}, true, ""},
      {"only a terminator", REG_SZ, {0, 0}, true, ""},
      {"a number", REG_DWORD, {1, 0, 0, 0}, false, ""},
      {"an expandable text", REG_EXPAND_SZ, Units(u"%X%"), false, ""},
  };
  for (const DecodeCase& decode : cases) {
    GString text("previous");
    EXPECT_EQ(DecodeRegistryText(decode.type, decode.bytes.data(), static_cast<DWORD>(decode.bytes.size()), text),
              decode.decoded)
        << decode.what;
    EXPECT_EQ(Utf8(text), decode.text) << decode.what;
  }
}

// The values of Windows 10 and later (the platform plays Windows 10 build 19045 by default).
TEST_F(RegistryTextTest, ValuesAreReadOnlyAsTheirOwnType) {
  uint32_t major = 0;
  EXPECT_TRUE(ReadRegistryNumber(kCurrentVersionKey, WTEXT("CurrentMajorVersionNumber"), major));
  EXPECT_EQ(major, 10u);
  GString build;
  EXPECT_TRUE(ReadRegistryText(kCurrentVersionKey, WTEXT("CurrentBuildNumber"), 64, build));
#if ZZ_POSIX_MAPPING
  EXPECT_EQ(Utf8(build), "19045");
#else
  EXPECT_GE(std::stoi(Utf8(build)), 10240) << Utf8(build);  // the first build of Windows 10
#endif
  // A text is no number and a number no text; a value larger than asked for, or missing, is not read.
  uint32_t number = 0;
  EXPECT_FALSE(ReadRegistryNumber(kCurrentVersionKey, WTEXT("CurrentBuildNumber"), number));
  EXPECT_FALSE(ReadRegistryText(kCurrentVersionKey, WTEXT("CurrentMajorVersionNumber"), 64, build));
  EXPECT_FALSE(ReadRegistryText(kCurrentVersionKey, WTEXT("CurrentBuildNumber"), 4, build));
  EXPECT_TRUE(build.IsEmpty());
  EXPECT_FALSE(ReadRegistryText(kCurrentVersionKey, WTEXT("NoSuchValue"), 64, build));
  EXPECT_FALSE(ReadRegistryNumber(WTEXT("SOFTWARE\\NoSuchKey"), WTEXT("CurrentMajorVersionNumber"), number));
}

TEST_F(RegistryTextTest, TheProcessorIsNamedAndTheProcessIsNative) {
  GString name("previous");
  GetProcessorName(name);
#if ZZ_POSIX_MAPPING
  EXPECT_EQ(Utf8(name), FirstProcessorModelName());
#else
  EXPECT_FALSE(name.IsEmpty());
#endif
  EXPECT_FALSE(IsWow64());
}

}  // namespace
