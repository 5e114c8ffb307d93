// The paths the plug-in places outside its folders, remembered in its preferences: deleted and forgotten
// when their object goes, and by the clean-up after a run that did not end normally, which trusts nothing
// of what the preferences hold.
#include <gtest/gtest.h>

#include <string>

#include "export/GCPTSmartPathName.h"
#include "export/GJobFolders.h"
#include "settings/GPrefMemoryModule.h"
#include "settings/GPreferences.h"
#include "tests/settings/PrefsTestSupport.h"
#include "tests/support/TempFolderFixture.h"

namespace {

constexpr char kSection[] = "SmartFileList";

class SmartPathNameTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    fModule = new GPrefMemoryModule;
    GPreferences::AddModule(kPrefModuleUser, fModule, true);
  }

  EntryMap List() const {
    GDictionary section(kSettingsTableSize);
    fModule->GetSection(kSection, section);
    return EntriesOf(section);
  }
  void Remember(const std::string& key, const std::string& relative) {
    GPreferences::SetPathName(kPrefModuleUser, kSection, key.c_str(), Path(relative));
  }
  void SetMaxCount(const char* text) { GPreferences::SetString(kPrefModuleUser, kSection, "MaxCount", text); }
  std::string Internal(const std::string& relative) const { return Utf8Of(Path(relative).GetPathString()); }

  GPrefModule* fModule = nullptr;
};

TEST_F(SmartPathNameTest, APathIsRememberedWhileItsObjectLivesAndDeletedWithIt) {
  WriteFile("tmp/12345/PrinterFiles/a.joboptions", "a");
  WriteFile("config/Adobe/Adobe PDF/Settings/Talvaro_Zozuriror_PDF00001.joboptions", "copy");
  {
    GCPTSmartPathName folder(Path("tmp/12345"));
    GCPTSmartPathName copy(Path("config/Adobe/Adobe PDF/Settings/Talvaro_Zozuriror_PDF00001.joboptions"));
    GCPTSmartPathName nothing{GPathName()};
    EXPECT_EQ(List(), (EntryMap{{"MaxCount", "2"},
                                {"FilePathName_1", Internal("tmp/12345")},
                                {"FilePathName_2", Internal("config/Adobe/Adobe PDF/Settings/Talvaro_Zozuriror_PDF00001.joboptions")}}));
  }
  EXPECT_FALSE(Exists("tmp/12345"));
  EXPECT_FALSE(Exists("config/Adobe/Adobe PDF/Settings/Talvaro_Zozuriror_PDF00001.joboptions"));
  EXPECT_EQ(List(), (EntryMap{{"MaxCount", "2"}}));
}

TEST_F(SmartPathNameTest, TheCleanUpDeletesWhatIsLeftAndTheNumbersStartAgain) {
  WriteFile("tmp/00002/left.joboptions");
  Remember("FilePathName_2", "tmp/00002");
  SetMaxCount("3");
  CleanSmartFileList();
  EXPECT_FALSE(Exists("tmp/00002"));
  EXPECT_EQ(List(), (EntryMap{{"MaxCount", "0"}}));
  GCPTSmartPathName next(Path("tmp/next.joboptions"));
  EXPECT_EQ(List().count("FilePathName_1"), 1u);
}

TEST_F(SmartPathNameTest, TheCleanUpWalksTheKeysThatExistWhateverTheCount) {
  for (const char* count : {"2000000000", "-4", "many", "1"}) {
    WriteFile("tmp/00007/left");
    Remember("FilePathName_7", "tmp/00007");
    SetMaxCount(count);
    CleanSmartFileList();
    EXPECT_FALSE(Exists("tmp/00007")) << count;
    EXPECT_EQ(List(), (EntryMap{{"MaxCount", "0"}})) << count;
  }
  SetMaxCount("-4");
  GCPTSmartPathName next(Path("tmp/next"));
  EXPECT_EQ(List().count("FilePathName_1"), 1u);  // a negative count hands out no key of its own
}

TEST_F(SmartPathNameTest, OnlyWhatThePluginPlacesIsDeletedAndTheRestIsForgotten) {
  WriteFile("home/Documents/report.txt", "mine");
  WriteFile("config/Adobe/Adobe PDF/Settings/My preset.joboptions", "mine");
  WriteFile("config/Adobe/Adobe PDF/Settings/Talvaro_Zozuriror_PDF12345.joboptions", "copy");
  WriteFile("config/Adobe/Adobe PDF/Settings/Talvaro_Zozuriror_PDF123456.joboptions", "not ours");
  Remember("FilePathName_1", "home/Documents");
  Remember("FilePathName_2", "config/Adobe/Adobe PDF/Settings/My preset.joboptions");
  Remember("FilePathName_3", "config/Adobe/Adobe PDF/Settings/Talvaro_Zozuriror_PDF12345.joboptions");
  Remember("FilePathName_4", "config/Adobe/Adobe PDF/Settings/Talvaro_Zozuriror_PDF123456.joboptions");
  Remember("FilePathName_5", "tmp");  // the temporary folder itself
  Remember("FilePathName_6", "config/Adobe/Adobe PDF/Settings");
  GPreferences::SetString(kPrefModuleUser, kSection, "FilePathName_x", "Z:/kept");
  SetMaxCount("6");
  CleanSmartFileList();
  EXPECT_TRUE(Exists("home/Documents/report.txt"));
  EXPECT_TRUE(Exists("config/Adobe/Adobe PDF/Settings/My preset.joboptions"));
  EXPECT_FALSE(Exists("config/Adobe/Adobe PDF/Settings/Talvaro_Zozuriror_PDF12345.joboptions"));
  EXPECT_TRUE(Exists("config/Adobe/Adobe PDF/Settings/Talvaro_Zozuriror_PDF123456.joboptions"));
  EXPECT_TRUE(Exists("tmp"));
  EXPECT_EQ(List(), (EntryMap{{"MaxCount", "0"}, {"FilePathName_x", "Z:/kept"}}));
}

TEST_F(SmartPathNameTest, WithoutACountTheCleanUpDoesNothing) {
  WriteFile("tmp/00003/left");
  Remember("FilePathName_1", "tmp/00003");
  CleanSmartFileList();
  EXPECT_TRUE(Exists("tmp/00003"));
  EXPECT_EQ(List().size(), 1u);
}

}  // namespace
