// Interoperation with Info-ZIP's zip and unzip in both directions: archives encrypted by "zip -P" open in
// the plug-in's reader, and packages written with the stand-in's writer open with "unzip -P" given the
// password, and not with another one.
#include <gtest/gtest.h>

#include <string>

#include "tests/export/InfoZip.h"
#include "tests/export/ZipTestSupport.h"

namespace {

constexpr char kPassword[] = "Secret 7";

class InfoZipInteropTest : public ZipTest {
 protected:
  void SetUp() override {
    ZipTest::SetUp();
    ZZ_SKIP_WITHOUT_INFO_ZIP();
  }
};

TEST_F(InfoZipInteropTest, ArchivesEncryptedByZipOpenWithThePassword) {
  WriteFile("in/PrinterFiles/Proof.joboptions", std::string(20000, 'j'));  // deflated
  WriteFile("in/Project/Project.prefs", "p");                              // stored
  ASSERT_EQ(
      RunInfoZip(ZZ_INFO_ZIP, Posix("in"), {"-q", "-r", "-P", kPassword, "../info.zip", "PrinterFiles", "Project"}),
      0);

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
  EXPECT_EQ(RunInfoZip(ZZ_INFO_UNZIP, Posix(), {"-tq", "-P", kPassword, "standin.zip"}), 0);
  EXPECT_NE(RunInfoZip(ZZ_INFO_UNZIP, Posix(), {"-q", "-P", "Secret 8", "-d", "wrong", "standin.zip"}), 0);
  EXPECT_FALSE(Exists("wrong/Project/Project.prefs") && ReadFile("wrong/Project/Project.prefs") == "prefs");
  ASSERT_EQ(RunInfoZip(ZZ_INFO_UNZIP, Posix(), {"-q", "-P", kPassword, "-d", "out", "standin.zip"}), 0);
  EXPECT_EQ(ReadFile("out/PrinterFiles/Proof.joboptions"), std::string(30000, 'q'));
  EXPECT_EQ(ReadFile("out/Project/Project.prefs"), "prefs");
}

}  // namespace
