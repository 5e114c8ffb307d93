// The product identity: its version texts, what it publishes into "Neutral" and where, the string-file
// prefix and export, the module date and the current identity.
#include "dialogs/GflFlavorData.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/files/GSpecialFolders.h"
#include "core/messages/GStringTables.h"
#include "tests/support/CalendarTime.h"
#include "tests/support/ParameterNames.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/StringTablesFixture.h"
#include "tests/support/TempFolderFixture.h"

#if ZZ_POSIX_MAPPING
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

struct FlavorValues {
  uint32_t major = 24;
  uint32_t minor = 0;
  uint32_t stage = 4;
  uint32_t preRelease = 0;
  const char* extra = "";
};

// The plug-in's identity, with other version numbers where a test asks.
GflFlavorData* MakeFlavor(const FlavorValues& values = FlavorValues()) {
  return new GflFlavorData("Talvaro Farsend_RI2024_64", "Farsend_RI2024_64", "Farsend_RI2024_64",
                           "com.talvaro.Farsend_RI2024_64", "ILF", values.major, values.minor, values.stage,
                           values.preRelease, 1648485, 2, GString(values.extra));
}

std::string NeutralText(uint32_t id) {
  GString text;
  return GetLocalStringIn("Neutral", id, text) ? Utf8(text) : "<none>";
}

struct VersionCase {
  FlavorValues values;
  const char* text;
};

class FlavorVersionTextTest : public StringTablesTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(FlavorVersionTextTest, IsBuiltFromTheVersionNumbersAndTheReleaseStage) {
  std::unique_ptr<GflFlavorData> flavor(MakeFlavor(GetParam().values));
  EXPECT_EQ(Utf8(flavor->GetVersionText()), GetParam().text);
  EXPECT_EQ(Utf8(flavor->GetFullVersionText()), std::string(GetParam().text) + " Build 1648485 (64bit)");
}

INSTANTIATE_TEST_SUITE_P(
    Versions, FlavorVersionTextTest,
    ::testing::Values(VersionCase{{}, "24"}, VersionCase{{9, 0, 4, 0}, "09"},
                      VersionCase{{24, 105, 4, 0}, "24.1.0.5"}, VersionCase{{24, 200, 4, 0}, "24 update 2"},
                      VersionCase{{24, 0, 2, 3}, "24 Beta 3"}, VersionCase{{24, 0, 3, 1}, "24 RC 1"},
                      VersionCase{{24, 0, 1, 2}, "24 Alpha 2"},
                      VersionCase{{24, 310, 2, 1}, "24.3.1.0 Beta 1"}, VersionCase{{24, 0, 0, 7}, "24"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) {
      return ParameterName(std::to_string(info.index) + "_" + info.param.text);
    });

using FlavorDataTest = StringTablesTest;

TEST_F(FlavorDataTest, AnswersItsValues) {
  std::unique_ptr<GflFlavorData> flavor(MakeFlavor());
  EXPECT_EQ(flavor->GetMajorVersion(), 24u);
  EXPECT_EQ(flavor->GetMinorVersion(), 0u);
  EXPECT_EQ(flavor->GetReleaseStage(), 4u);
  EXPECT_EQ(flavor->GetPreReleaseNumber(), 0u);
  EXPECT_EQ(flavor->GetBuildNumber(), 1648485u);
  EXPECT_EQ(flavor->GetKind(), 2u);
  EXPECT_EQ(Utf8(flavor->GetBuildDate()), "Dec 12 2025 23:10:49");
  EXPECT_EQ(Utf8(flavor->GetProductName()), "Talvaro Farsend_RI2024_64");
  EXPECT_EQ(Utf8(flavor->GetShortName()), "Farsend_RI2024_64");
  EXPECT_EQ(Utf8(flavor->GetInternalName()), "Farsend_RI2024_64");
  EXPECT_EQ(flavor->GetInternalNameBytes(), GBuffer("Farsend_RI2024_64"));
  EXPECT_EQ(Utf8(flavor->GetApplicationCode()), "ILF");
}

TEST_F(FlavorDataTest, PublishesItsTextsIntoNeutralAndTheStringFilePrefix) {
  std::unique_ptr<GflFlavorData> flavor(MakeFlavor({24, 210, 4, 0, "extra"}));
  EXPECT_EQ(NeutralText(kFlavorProductNameID), "Talvaro Farsend_RI2024_64");
  EXPECT_EQ(NeutralText(kFlavorInternalNameID), "Farsend_RI2024_64");
  EXPECT_EQ(NeutralText(kFlavorIdentifierID), "com.talvaro.Farsend_RI2024_64");
  EXPECT_EQ(NeutralText(kFlavorApplicationCodeID), "ILF");
  EXPECT_EQ(NeutralText(kFlavorMajorVersionID), "24");
  EXPECT_EQ(NeutralText(kFlavorUpdateNumberID), "2");
  EXPECT_EQ(NeutralText(kFlavorVersionTextID), "24.2.1.0");
  EXPECT_EQ(NeutralText(kFlavorExtraTextID), "extra");
  EXPECT_EQ(Utf8(GetStringFilePrefix()), "ILF");
  // Neutral texts come first in every language.
  GString shown;
  ASSERT_TRUE(GetLocalString(kFlavorProductNameID, shown));
  EXPECT_EQ(Utf8(shown), "Talvaro Farsend_RI2024_64");
}

TEST_F(FlavorDataTest, TheIdentifierIsPublishedAsUTF8) {
  std::unique_ptr<GflFlavorData> flavor(
      new GflFlavorData("P", "S", "I", "org.\xC3\xA9tude.S", "A", 1, 0, 4, 0, 1, 2, GString()));
  EXPECT_EQ(NeutralText(kFlavorIdentifierID), "org.\xC3\xA9tude.S");
}

TEST_F(FlavorDataTest, PublishesOnlyWhereAnIDHasNoTextYet) {
  GLanguageTable& neutral = GetOrCreateLanguageTable("Neutral");
  AddString(neutral, kFlavorProductNameID, "Renamed Product", nullptr);
  AddString(neutral, kFlavorVersionTextID, "24 (special)", nullptr);
  std::unique_ptr<GflFlavorData> flavor(MakeFlavor());
  EXPECT_EQ(NeutralText(kFlavorProductNameID), "Renamed Product");
  EXPECT_EQ(NeutralText(kFlavorVersionTextID), "24 (special)");
  EXPECT_EQ(NeutralText(kFlavorInternalNameID), "Farsend_RI2024_64");

  // A later identity, or a new application code, finds every ID taken; only the prefix follows.
  flavor->SetApplicationCode("CSP");
  EXPECT_EQ(Utf8(flavor->GetApplicationCode()), "CSP");
  EXPECT_EQ(NeutralText(kFlavorApplicationCodeID), "ILF");
  EXPECT_EQ(Utf8(GetStringFilePrefix()), "CSP");
  std::unique_ptr<GflFlavorData> second(MakeFlavor({25, 0, 4, 0}));
  EXPECT_EQ(NeutralText(kFlavorMajorVersionID), "24");
}

TEST_F(FlavorDataTest, InstallingAnotherIdentityDeletesThePreviousOne) {
  // An identity that notes its destruction.
  struct NotedFlavor : GflFlavorData {
    explicit NotedFlavor(bool& deleted)
        : GflFlavorData("P", "S", "I", "org.example.S", "A", 1, 0, 4, 0, 1, 2, GString()),
          fDeleted(deleted) {}
    ~NotedFlavor() override { fDeleted = true; }
    bool& fDeleted;
  };
  bool firstDeleted = false;
  bool secondDeleted = false;
  auto* first = new NotedFlavor(firstDeleted);
  SetCurrentFlavor(first);
  EXPECT_EQ(GetCurrentFlavor(), first);
  SetCurrentFlavor(new NotedFlavor(secondDeleted));
  EXPECT_TRUE(firstDeleted);
  EXPECT_FALSE(secondDeleted);
  SetCurrentFlavor(nullptr);
  EXPECT_TRUE(secondDeleted);
  EXPECT_EQ(GetCurrentFlavor(), nullptr);
}

// The later of the creation and the last write time of the running program's file, in UTC: the module's file
// is the executable of the suite, whose code holds the framework.
std::tm LaterTimeOfTheProgramFile() {
  std::tm later{};
#if ZZ_POSIX_MAPPING
  struct statx times {};
  EXPECT_EQ(statx(AT_FDCWD, "/proc/self/exe", 0, STATX_MTIME | STATX_BTIME | STATX_CTIME, &times), 0);
  // The platform's creation time is the birth time where the file system records one, else the last status
  // change.
  const statx_timestamp created = (times.stx_mask & STATX_BTIME) != 0 ? times.stx_btime : times.stx_ctime;
  const statx_timestamp& written = times.stx_mtime;
  const bool createdLater = created.tv_sec > written.tv_sec ||
                            (created.tv_sec == written.tv_sec && created.tv_nsec > written.tv_nsec);
  const time_t seconds = createdLater ? created.tv_sec : written.tv_sec;
  gmtime_r(&seconds, &later);
#else
  wchar_t program[MAX_PATH];
  WIN32_FILE_ATTRIBUTE_DATA data{};
  EXPECT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
  EXPECT_TRUE(GetFileAttributesExW(program, GetFileExInfoStandard, &data));
  const FILETIME& time = CompareFileTime(&data.ftCreationTime, &data.ftLastWriteTime) > 0
                             ? data.ftCreationTime
                             : data.ftLastWriteTime;
  SYSTEMTIME utc{};
  EXPECT_TRUE(FileTimeToSystemTime(&time, &utc));
  later = CalendarTimeOf(utc);
#endif
  return later;
}

TEST_F(FlavorDataTest, TheModuleDateIsTheLaterOfTheModuleFilesTimes) {
  std::unique_ptr<GflFlavorData> flavor(MakeFlavor());
  const std::tm expected = LaterTimeOfTheProgramFile();
  const GDateTime date = flavor->GetModuleDate();
  EXPECT_EQ(date.year, expected.tm_year + 1900);
  EXPECT_EQ(date.month, expected.tm_mon + 1);
  EXPECT_EQ(date.day, expected.tm_mday);
  EXPECT_EQ(date.hour, expected.tm_hour);
  EXPECT_EQ(date.minute, expected.tm_min);
  EXPECT_EQ(date.second, expected.tm_sec);
}

// Destroying the identity exports the string tables into the files named with its application code, where
// the host application's folder holds the export's settings file.
class FlavorExportTest : public TempFolderTest {};

TEST_F(FlavorExportTest, DestroyingTheIdentityExportsTheStringTablesUnderItsProductName) {
  WriteFile("host/TalvaroStringFiles.prefs", "");
  SetSpecialFolder(kSpecialFolderHostFile, Path("host/Illustrator.exe"));
  delete MakeFlavor();

  std::vector<std::string> runs;
  for (const auto& entry : std::filesystem::directory_iterator(Posix("host/StringFiles"))) {
    runs.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].rfind("strings from run Talvaro Farsend_RI2024_64 UTC_", 0), 0u) << runs[0];
  EXPECT_TRUE(Exists("host/StringFiles/" + runs[0] + "/ILF__StringFile_enUS_0.lng"));
}

}  // namespace
