#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/errors/GException.h"
#include "settings/GPrefFileModule.h"
#include "tests/support/TempFolderFixture.h"
#include "tests/settings/PrefsTestSupport.h"

namespace {

class GPrefFileModuleTest : public TempFolderTest {
 protected:
  // The names in the folder of the prefs file.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Posix("prefs")))
      names.push_back(entry.path().filename().string());
    return names;
  }

  const std::string fFile = "prefs/FarsendPlugins.pref";
};

TEST_F(GPrefFileModuleTest, SavesTheFileAndReadsItBack) {
  {
    GPrefFileModule module(Path(fFile), GetUnicodeEncoding());
    EXPECT_TRUE(SectionsOf(module).empty());  // a missing file is an empty module
    module.SetValue("Export", "Unit", GString("mm"));
    module.Save();
    EXPECT_FALSE(module.IsModified());
  }
  EXPECT_EQ(ReadFile(fFile).substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"FarsendPlugins.pref"});  // nothing else left

  GPrefFileModule module(Path(fFile), GetUnicodeEncoding());
  EXPECT_FALSE(module.IsModified());
  EXPECT_EQ(SectionsOf(module), (SectionMap{{"Export", {{"Unit", "mm"}}}}));
}

TEST_F(GPrefFileModuleTest, SavingAnUnmodifiedModuleLeavesTheFileAlone) {
  GPrefFileModule module(Path(fFile), GetUnicodeEncoding());
  module.Save();
  EXPECT_FALSE(Exists(fFile));

  WriteFile(fFile, "written by someone else");
  module.Save();
  EXPECT_EQ(ReadFile(fFile), "written by someone else");
}

TEST_F(GPrefFileModuleTest, ReloadReadsTheFileAgain) {
  GPrefFileModule module(Path(fFile), GetASCIIEncoding());
  module.SetValue("S", "k", GString("unsaved"));
  WriteFile(fFile, "#BEGINPREFS\r\n\"S\"\r\n#BEGINDICT\r\n\"j\" \"file\"\r\n#ENDDICT\r\n#ENDPREFS\r\n");
  module.Reload();
  EXPECT_FALSE(module.IsModified());
  EXPECT_EQ(SectionsOf(module), (SectionMap{{"S", {{"j", "file"}}}}));
}

TEST_F(GPrefFileModuleTest, SaveAsWritesTheWholeContentToTheNewFile) {
  GPrefFileModule module(Path(fFile), GetUTF8Encoding());
  module.SetValue("S", "k", GString("v"));
  module.Save();
  module.SaveAs(Path("prefs/Copy.pref"));  // not modified, written all the same
  EXPECT_EQ(module.GetPathName(), Path("prefs/Copy.pref"));
  EXPECT_EQ(ReadFile("prefs/Copy.pref"), ReadFile(fFile));
  EXPECT_FALSE(module.IsModified());
}

TEST_F(GPrefFileModuleTest, ConstructionIgnoresErrorsThatReloadReports) {
  GPrefFileModule module(GPathName("relative/FarsendPlugins.pref"), GetUnicodeEncoding());
  EXPECT_TRUE(SectionsOf(module).empty());
  EXPECT_THROW(module.Reload(), GException);
}

TEST_F(GPrefFileModuleTest, AFailedSaveKeepsTheOldFileAndTheModification) {
  GPrefFileModule module(Path(fFile), GetUnicodeEncoding());
  module.SetValue("S", "k", GString("old"));
  module.Save();
  const std::string old = ReadFile(fFile);
  ASSERT_EQ(chmod(Posix(fFile).c_str(), 0444), 0);  // read-only: the platform refuses to replace it

  module.SetValue("S", "k", GString("new"));
  EXPECT_THROW(module.Save(), GException);
  EXPECT_TRUE(module.IsModified());
  EXPECT_EQ(ReadFile(fFile), old);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"FarsendPlugins.pref"});  // the new file is gone
}

}  // namespace
