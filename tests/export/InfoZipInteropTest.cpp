// Interoperation with Info-ZIP's zip and unzip in both directions: archives encrypted by "zip -P" open in
// the plug-in's reader, and packages written with the stand-in's writer open with "unzip -P" given the
// password, and not with another one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/export/ZipTestSupport.h"

namespace {

constexpr char kPassword[] = "Secret 7";

class InfoZipInteropTest : public ZipTest {
 protected:
  void SetUp() override {
    ZipTest::SetUp();
    if (std::system("command -v zip >/dev/null && command -v unzip >/dev/null") != 0) {
      GTEST_SKIP() << "Info-ZIP's zip and unzip are not installed (tools/install-packages)";
    }
  }

  // Runs the command in the test's folder; answers its exit status.
  int Run(const std::string& command) const {
    const int status = std::system(("cd '" + Posix() + "' && " + command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(InfoZipInteropTest, ArchivesEncryptedByZipOpenWithThePassword) {
  WriteFile("in/PrinterFiles/Proof.joboptions", std::string(20000, 'j'));  // deflated
  WriteFile("in/Project/Project.prefs", "p");                              // stored
  ASSERT_EQ(Run(std::string("cd in && zip -q -r -P '") + kPassword + "' ../info.zip PrinterFiles Project"), 0);

  auto archive = Open("info.zip", 4);
  std::map<std::string, std::string> extracted;
  for (; !archive->AtEnd(); archive->Next()) {
    const std::string name = archive->CurrentName().toStdString();
    if (archive->CurrentIsFolder()) continue;
    EXPECT_TRUE(archive->ExtractCurrentToMemory(QStringLiteral("Secret 8")).isEmpty()) << name;
    EXPECT_FALSE(archive->ExtractCurrentToFolder(QtPath("wrong"), QStringLiteral("secret 7"))) << name;
    ASSERT_TRUE(archive->ExtractCurrentToFolder(QtPath("out"), kPassword)) << archive->LastError().toStdString();
    extracted[name] = archive->ExtractCurrentToMemory(kPassword).toStdString();
  }
  EXPECT_EQ(extracted, (std::map<std::string, std::string>{{"PrinterFiles/Proof.joboptions", std::string(20000, 'j')},
                                                           {"Project/Project.prefs", "p"}}));
  EXPECT_EQ(ReadFile("out/PrinterFiles/Proof.joboptions"), std::string(20000, 'j'));
  EXPECT_FALSE(Exists("wrong/PrinterFiles/Proof.joboptions"));
}

TEST_F(InfoZipInteropTest, PackagesOfTheStandInsWriterOpenWithUnzipAndThePasswordOnly) {
  {
    ZipPackageWriter writer(Path("standin.zip"));
    ASSERT_TRUE(writer.AddEntry("PrinterFiles/Proof.joboptions", std::string(30000, 'q'), kPassword));
    ASSERT_TRUE(writer.AddEntry("Project/Project.prefs", "prefs", kPassword));
    ASSERT_TRUE(writer.Close());
  }
  EXPECT_EQ(Run("unzip -tq -P '" + std::string(kPassword) + "' standin.zip"), 0);
  EXPECT_NE(Run("unzip -q -P 'Secret 8' -d wrong standin.zip"), 0);
  EXPECT_FALSE(Exists("wrong/Project/Project.prefs") && ReadFile("wrong/Project/Project.prefs") == "prefs");
  ASSERT_EQ(Run("unzip -q -P '" + std::string(kPassword) + "' -d out standin.zip"), 0);
  EXPECT_EQ(ReadFile("out/PrinterFiles/Proof.joboptions"), std::string(30000, 'q'));
  EXPECT_EQ(ReadFile("out/Project/Project.prefs"), "prefs");
}

}  // namespace
