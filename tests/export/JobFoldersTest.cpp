// The job folders and the extraction folders in the user's temporary folder: where the PDFs go, and the
// temporary folders that are private to the user and refused when they are not the user's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/errors/GException.h"
#include "core/files/GFileSystem.h"
#include "export/GJobFolders.h"
#include "tests/settings/PrefsTestSupport.h"
#include "tests/support/DigitPattern.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/TempFolderFixture.h"
#include "tests/support/WineDifferences.h"
#include "zozuriror/ipc/GZozurirorJob.h"

namespace {

class JobFoldersTest : public TempFolderTest {
 protected:
#if ZZ_POSIX_MAPPING
  // The permission bits, which stand for the folder's privacy on the POSIX mapping.
  mode_t Mode(const std::string& relative) const {
    struct stat info {};
    EXPECT_EQ(lstat(Posix(relative).c_str(), &info), 0) << relative;
    return info.st_mode & 07777;
  }
#endif
  std::string JobRoot() const { return "tmp/" + Utf8Of(GetJobUserName()); }
};

TEST_F(JobFoldersTest, TheJobRootIsTheUsersFolderInTheTemporaryFolderAndPrivate) {
  GPathName root;
  GetJobRootFolder(root);
  EXPECT_EQ(root, Path(JobRoot()));
  EXPECT_TRUE(std::filesystem::is_directory(Posix(JobRoot())));
#if ZZ_POSIX_MAPPING
  EXPECT_EQ(Mode(JobRoot()), 0700u);

  std::filesystem::permissions(Posix(JobRoot()), std::filesystem::perms::all);  // left open by someone
  GetJobRootFolder(root);
  EXPECT_EQ(Mode(JobRoot()), 0700u);
#endif
}

TEST_F(JobFoldersTest, AJobRootThatIsALinkOrAnotherUsersIsRefused) {
  ZZ_SKIP_UNDER_WINE("Wine makes no symbolic links");
  std::filesystem::create_directories(Posix("elsewhere"));
  std::filesystem::create_directory_symlink(Posix("elsewhere"), Posix(JobRoot()));
  GPathName root;
  try {
    GetJobRootFolder(root);
    FAIL() << "a link is no job root";
  } catch (const GException& e) {
    EXPECT_EQ(e.GetErrorCode(), 40009);
    EXPECT_NE(Utf8Of(GetExceptionText(e)).find(Utf8Of(Path(JobRoot()).GetPathString())), std::string::npos);
  }
  std::filesystem::remove(Posix(JobRoot()));

#if ZZ_POSIX_MAPPING
  std::filesystem::create_directories(Posix(JobRoot()));
  if (chown(Posix(JobRoot()).c_str(), 65534, 65534) != 0) GTEST_SKIP() << "only a superuser can give a folder away";
  const mode_t before = Mode(JobRoot());
  EXPECT_EQ(ErrorCodeOf([&root] { GetJobRootFolder(root); }), 40009);
  EXPECT_EQ(Mode(JobRoot()), before);  // another user's folder is left as it is
#endif
}

TEST_F(JobFoldersTest, TheSecondPDFOfANameGoesIntoAFiveDigitSubfolder) {
  GPathName root;
  GetJobRootFolder(root);
  const GPathName jobFolder(root, "Proofs");
  GPathName first;
  MakeUniquePDFPath(jobFolder, "Artwork", first);
  EXPECT_EQ(first, Path(JobRoot() + "/Proofs/Artwork.pdf"));
  EXPECT_TRUE(IsFolder(jobFolder));
  WriteFile(JobRoot() + "/Proofs/Artwork.pdf", "%PDF");

  GPathName second;
  MakeUniquePDFPath(jobFolder, "Artwork", second);
  EXPECT_EQ(second.GetName(), GString("Artwork.pdf"));
  EXPECT_EQ(second.GetParent().GetParent(), jobFolder);
  EXPECT_TRUE(MatchesDigitPattern(Utf8Of(second.GetParent().GetName()), "#####"));
  EXPECT_TRUE(IsFolder(second.GetParent()));
  EXPECT_FALSE(IsFile(second));
}

// Windows would write the PDF of a document named like a device into the device.
TEST_F(JobFoldersTest, ThePDFOfADocumentNamedLikeADeviceGetsAFileName) {
  GPathName root;
  GetJobRootFolder(root);
  const GPathName jobFolder(root, "Proofs");
  for (const char* name : {"NUL", "con", "Com1", "nul ", "PRN.v2"}) {
    GPathName pdf;
    MakeUniquePDFPath(jobFolder, Utf8Text(name), pdf);
    EXPECT_EQ(pdf, GPathName(jobFolder, Utf8Text("_" + std::string(name) + ".pdf"))) << name;
  }
  GPathName plain;
  MakeUniquePDFPath(jobFolder, "CONSOLE", plain);
  EXPECT_EQ(plain.GetName(), GString("CONSOLE.pdf"));
}

TEST_F(JobFoldersTest, AZozurirorNameBecomesOneFolderNameInsideTheJobRoot) {
  // Registry names are written by another program: none may move the PDFs out of the job root, nest
  // folders or lose characters to the file system.
  const struct {
    const char* name;
    const char* folder;
  } kCases[] = {
      {"Proofs", "Proofs"},
      {"Proof prints", "Proof prints"},
      {"../../AppData/Roaming/Startup", ".._.._AppData_Roaming_Startup"},
      {"..", "__"},
      {".", "_"},
      {"a/b\\c", "a_b_c"},
      {"C:", "C_"},
      {"Z:/etc/passwd", "Z__etc_passwd"},
      {"Drive:", "Drive_"},
      {"star*query?quote\"less<more>pipe|", "star_query_quote_less_more_pipe_"},
      {"tab\tline\nend\x7f", "tab_line_end_"},
      {"Proofs. .", "Proofs___"},
      {"\xc3\x9c bersicht", "\xc3\x9c bersicht"},
      {"CON", "_CON"},
      {"nul.pdf", "_nul.pdf"},
      {"Com1", "_Com1"},
      {"LPT9.x.y", "_LPT9.x.y"},
      {"CONSOLE", "CONSOLE"},
      {"COM10", "COM10"},
      {"PRN proofs", "PRN proofs"},
      {"aux .x", "_aux .x"},
  };
  for (const auto& c : kCases) {
    const GPathName folder = GetJobFolder(Utf8Text(c.name));
    EXPECT_EQ(folder, GPathName(Path(JobRoot()), Utf8Text(c.folder))) << c.name;
    EXPECT_EQ(folder.GetParent(), Path(JobRoot())) << c.name;
  }
  EXPECT_FALSE(Exists(JobRoot() + "/Proofs"));  // made when the PDF is written
}

TEST_F(JobFoldersTest, ExtractionFoldersAreNewPrivateFoldersInTheTemporaryFolder) {
  const GPathName first = CreateExtractionFolder();
  const GPathName second = CreateExtractionFolder();
  EXPECT_NE(first, second);
  for (const GPathName& folder : {first, second}) {
    EXPECT_EQ(folder.GetParent(), Path("tmp"));
    EXPECT_TRUE(MatchesDigitPattern(Utf8Of(folder.GetName()), "#####"));
#if ZZ_POSIX_MAPPING
    EXPECT_EQ(Mode("tmp/" + Utf8Of(folder.GetName())), 0700u);
#endif
  }
  EXPECT_EQ(GetPDFPresetFolder(), Path("config/Adobe/Adobe PDF/Settings"));
}

}  // namespace
