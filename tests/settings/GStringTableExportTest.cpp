#include "settings/GStringTableExport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/encodings/GSharedEncodings.h"
#include "core/files/GSpecialFolders.h"
#include "core/messages/GStringTables.h"
#include "settings/GPrefFileModule.h"
#include "settings/GStringFiles.h"
#include "tests/support/DigitPattern.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/TempFolderFixture.h"

namespace {

// Each test plays a host application in the folder "host" of the temporary folder.
class StringTableExportTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    std::filesystem::create_directories(Posix("host"));
    SetSpecialFolder(kSpecialFolderHostFile, Path("host/Illustrator.exe"));
    SetStringFilePrefix("CSP");
  }

  // The run folders below folder/StringFiles.
  std::vector<std::string> RunFolders(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code absent;
    for (const auto& entry : std::filesystem::directory_iterator(Posix(folder + "/StringFiles"), absent)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // The files of the single run folder below folder/StringFiles, by name.
  std::map<std::string, std::string> ExportedFiles(const std::string& folder) const {
    std::map<std::string, std::string> files;
    const std::vector<std::string> runs = RunFolders(folder);
    if (runs.size() != 1) return files;
    const std::string run = folder + "/StringFiles/" + runs[0];
    for (const auto& entry : std::filesystem::directory_iterator(Posix(run))) {
      const std::string name = entry.path().filename().string();
      files[name] = ReadFile(run + "/" + name);
    }
    return files;
  }
};

TEST_F(StringTableExportTest, NothingIsWrittenWithoutTheSettingsFile) {
  ExportStringTables("Farsend");
  EXPECT_FALSE(Exists("host/StringFiles"));
}

TEST_F(StringTableExportTest, WithoutAnOutputFolderTheSettingsFileFolderIsUsedAndNoted) {
  WriteFile("host/TalvaroStringFiles.prefs", "");
  ExportStringTables("Farsend Plug-in");

  const std::vector<std::string> runs = RunFolders("host");
  ASSERT_EQ(runs.size(), 1u);
  // Day, month, year, hour and minute, then the process.
  EXPECT_TRUE(MatchesDigitPattern(
      runs[0], "strings from run Farsend Plug-in UTC_########_####_" + std::to_string(getpid())))
      << runs[0];
  EXPECT_EQ(ExportedFiles("host").count("CSP__StringFile_enUS_0.lng"), 1u);

  GPrefFileModule settings(Path("host/TalvaroStringFiles.prefs"), GetUnicodeEncoding());
  EXPECT_EQ(Utf8Of(settings.GetValue("General", "OutputFolder")), Utf8Of(Path("host").GetPathString()));
}

// The texts of one language in three encodings and without one: a file for each, sorted by ID, which
// reads back into the same texts with the same encodings.
TEST_F(StringTableExportTest, WritesAFilePerEncodingThatReadsBack) {
  {
    GPrefFileModule settings(Path("host/TalvaroStringFiles.prefs"), GetUnicodeEncoding());
    settings.SetValue("General", "OutputFolder", Path("out").GetPathString());
    settings.Save();
  }
  GEncoding* shiftJIS = EncodingByName("ShiftJISEncoding");
  ASSERT_NE(shiftJIS, nullptr);
  GLanguageTable& german = GetOrCreateLanguageTable("deDE");
  SetString(german, 3, GString("drei \"3\"", GetWinAnsiEncoding(), true), GetWinAnsiEncoding());
  SetString(german, 1, GString("eins\xFC", GetWinAnsiEncoding(), true), GetWinAnsiEncoding());
  SetString(german, 2, GString("zwei \xC3\xBC", GetUTF8Encoding(), true), GetUTF8Encoding());
  SetString(german, 4, GString("vier\r\n\xE3\x81\x82", GetUTF8Encoding(), false), shiftJIS);
  SetString(german, 5, GString("f\xC3\xBCnf", GetUTF8Encoding(), false), nullptr);
  ExportStringTables("Run");

  std::map<std::string, std::string> byHeader;  // the German files by their first line
  for (const auto& [name, content] : ExportedFiles("out")) {
    if (name.rfind("CSP__StringFile_deDE_", 0) != 0) continue;
    if (content.rfind("\xFF\xFE", 0) == 0) {
      // UTF-16: the header in ASCII is every other byte.
      std::string header;
      for (size_t i = 2; i + 1 < content.size() && content[i] != '\r'; i += 2) header += content[i];
      byHeader[header] = content;
    } else {
      byHeader[content.substr(0, content.find('\r'))] = content;
    }
  }
  ASSERT_EQ(byHeader.size(), 4u);
  EXPECT_EQ(
      byHeader["StringTable deDE WinAnsiEncoding"],
      "StringTable deDE WinAnsiEncoding\r\n\tString\t1,\t\"eins\xFC\"\r\n\tString\t3,\t\"drei \\\"3\\\"\"\r\n"
      "EndStringTable\r\n");
  EXPECT_EQ(byHeader["StringTable deDE UTF8Encoding"],
            "StringTable deDE UTF8Encoding\r\n\tString\t2,\t\"zwei \xC3\xBC\"\r\nEndStringTable\r\n");
  EXPECT_EQ(byHeader.count("StringTable deDE ShiftJISEncoding"), 1u);
  EXPECT_EQ(byHeader.count("StringTable deDE Unknown"), 1u);

  // Read back into a fresh registry (with fresh encodings).
  const std::string run = "out/StringFiles/" + RunFolders("out")[0];
  GTerminateFramework();
  ASSERT_TRUE(GInitializeFramework());
  EXPECT_EQ(LoadStringFiles(Path(run), "CSP", 0, 0, 0, "deDE"), 4);
  const std::map<uint32_t, std::pair<std::string, GEncoding*>> expected = {
      {1, {"eins\xC3\xBC", GetWinAnsiEncoding()}},
      {2, {"zwei \xC3\xBC", GetUTF8Encoding()}},
      {3, {"drei \"3\"", GetWinAnsiEncoding()}},
      {4, {"vier\r\n\xE3\x81\x82", EncodingByName("ShiftJISEncoding")}},
      {5, {"f\xC3\xBCnf", nullptr}},
  };
  GLanguageTable* readBack = GetLanguageTable("deDE");
  ASSERT_NE(readBack, nullptr);
  EXPECT_EQ(readBack->GetCount(), 5);
  for (const auto& [id, text] : expected) {
    const GLocalString* entry = readBack->Lookup(id);
    ASSERT_NE(entry, nullptr) << id;
    EXPECT_EQ(Utf8Of(entry->text), text.first) << id;
    EXPECT_EQ(entry->sourceEncoding, text.second) << id;
  }
}

TEST_F(StringTableExportTest, AFolderThatCannotBeWrittenEndsTheExportQuietly) {
  {
    GPrefFileModule settings(Path("host/TalvaroStringFiles.prefs"), GetUnicodeEncoding());
    settings.SetValue("General", "OutputFolder", "relative/folder");
    settings.Save();
  }
  WriteFile("blocked", "a file where the output folder should be");
  ExportStringTables("Run");
  {
    GPrefFileModule settings(Path("host/TalvaroStringFiles.prefs"), GetUnicodeEncoding());
    settings.SetValue("General", "OutputFolder", Path("blocked").GetPathString());
    settings.Save();
  }
  ExportStringTables("Run");
  EXPECT_FALSE(Exists("host/StringFiles"));
}

}  // namespace
