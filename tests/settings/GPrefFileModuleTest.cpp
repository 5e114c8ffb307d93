#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/errors/GException.h"
#include "core/text/GWideText.h"
#include "platform/WinAPI.h"
#include "settings/GPrefFileModule.h"
#include "tests/settings/PrefsTestSupport.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/ScopedUmask.h"
#include "tests/support/TempFolderFixture.h"
#include "tests/support/WineDifferences.h"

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
#if ZZ_POSIX_MAPPING
  static constexpr gid_t kOtherGroup = 65534;
#endif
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
  ZZ_SKIP_UNDER_WINE("a move replaces a read-only file where the user is root");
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

// The new file of a save is the user's own (0600, see the shared module's tests); the file it replaces
// passes its mode and group on.
#if ZZ_POSIX_MAPPING
TEST_F(GPrefFileModuleTest, AReplacedFileKeepsItsModeAndGroup) {
  const ScopedUmask usualMask;
  GPrefFileModule module(Path(fFile), GetUnicodeEncoding());
  module.SetValue("S", "k", GString("new"));
  module.Save();
  const struct {
    mode_t permissions;
    gid_t group;
  } cases[] = {{0600, getgid()}, {0640, kOtherGroup}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.permissions << std::dec << " of group " << c.group);
    if (chown(Posix(fFile).c_str(), static_cast<uid_t>(-1), c.group) != 0) {
      GTEST_SKIP() << "no right to give the file another group";
    }
    ASSERT_EQ(chmod(Posix(fFile).c_str(), c.permissions), 0);
    module.SetValue("S", "k", GString(static_cast<int32_t>(c.permissions)));
    module.Save();
    struct stat status {};
    ASSERT_EQ(stat(Posix(fFile).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, c.permissions);
    EXPECT_EQ(status.st_gid, c.group);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"FarsendPlugins.pref"});
  }
}
#endif

TEST_F(GPrefFileModuleTest, ASaveThatAnotherHandleKeepsFromReplacingTheFileSaysSo) {
  GPrefFileModule module(Path(fFile), GetUnicodeEncoding());
  module.SetValue("S", "k", GString("old"));
  module.Save();
  // A reader that does not share deleting, as Windows programs open files by default.
  const std::u16string platform = GToWide(Path(fFile).GetPlatformText());
  const HANDLE reader = CreateFileW(reinterpret_cast<LPCWSTR>(platform.c_str()), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  module.SetValue("S", "k", GString("new"));
  try {
    module.Save();
    ADD_FAILURE() << "saved over a file in use";
  } catch (const PWin32SystemException& e) {
    EXPECT_EQ(e.GetSystemErrorCode(), static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
    // Wine's system texts are its own ("Sharing violation.").
    if (!RunsUnderWine()) {
      EXPECT_EQ(Utf8Of(e.GetFullDescription().Resolve()),
                Utf8Of(Path(fFile).GetPathString()) +
                    ": The process cannot access the file because it is being used by another process.");
    }
  }
  CloseHandle(reader);
  EXPECT_TRUE(module.IsModified());
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"FarsendPlugins.pref"});
  module.Save();
  EXPECT_FALSE(module.IsModified());
}

}  // namespace
