// The plug-in and the Zozuriror application stand-in (DeduvuzAvavarozoRiz.exe, run as a second process) on
// one registry: the plug-in lists, reads and updates what the stand-in publishes and extracts the preset and
// the settings of its packages, and neither loses what the other wrote meanwhile.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "export/GPackagePassword.h"
#include "export/GZozurirorPackage.h"
#include "settings/GPrefMemoryModule.h"
#include "tests/export/StandInCommand.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Watchdog.h"
#include "tests/zozuriror/RegistryTestSupport.h"
#include "zozuriror/GPluginSettings.h"

namespace {

class StandInPackagesTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    fWatchdog.emplace("a run of the stand-in", std::chrono::seconds(120));
  }
  void TearDown() override {
    fWatchdog.reset();
    RegistryTest::TearDown();
  }

  std::optional<Watchdog> fWatchdog;
};

TEST_F(StandInPackagesTest, ThePluginReadsUpdatesAndExtractsWhatTheStandInPublishes) {
  WriteFile("Proof.joboptions", "<< /MyPreset true >>");
  ASSERT_EQ(RunStandIn({"publish", "Proofs", "--key", "proofs-7", "--version", "12", "--preset", Posix("Proof.joboptions"),
                     "--display-name", "Proof prints", "--setting", "BleedChoice=BleedValueSet", "--item", "Colour=blue"}),
            0);
  ASSERT_EQ(RunStandIn({"publish", "Plates", "--plugin", "false"}), 0);

  std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
  EXPECT_EQ(ListedNames(*registry), (std::vector<std::string>{"Plates", "Proofs"}));
  GZozurirorRecord proofs;
  ASSERT_TRUE(FindZozuriror(*registry, "Proofs", proofs));
  EXPECT_TRUE(proofs.IsPlugin);
  EXPECT_TRUE(proofs.IsActive);
  EXPECT_EQ(Utf8Of(proofs.ZozurirorName), "Proof prints");
  EXPECT_EQ(GetZozurirorVersion(proofs), 12);
  GString settingsName;
  ASSERT_TRUE(GetZozurirorSettingsName(proofs, settingsName));
  EXPECT_EQ(Utf8Of(settingsName), "proofs-7");
  GZozurirorRecord plates;
  ASSERT_TRUE(FindZozuriror(*registry, "Plates", plates));
  EXPECT_FALSE(plates.IsPlugin);
  EXPECT_EQ(GetZozurirorVersion(plates), 1);

  GExtractedPrinterFile printerFile;
  GPrefMemoryModule settings;
  ASSERT_TRUE(ExtractZozurirorPackage(proofs.ContextFilePath, printerFile, settings));
  EXPECT_EQ(printerFile.GetPathName().GetName(), GString("Proofs.joboptions"));
  EXPECT_EQ(ReadFile(Utf8Of(printerFile.GetPathName().GetPathString()).substr(Utf8Of(Path().GetPathString()).size() + 1)),
            "<< /MyPreset true >>");
  EXPECT_EQ(GetBleedChoice(settings), kBleedValueSet);
  EXPECT_FALSE(GetPluginBool(settings, kPluginUserSettings));

  proofs.IsPlugin = false;
  ASSERT_TRUE(UpdateZozuriror(*registry, "Proofs", proofs));
  std::string listing;
  ASSERT_EQ(RunStandIn({"list"}, &listing), 0);
  EXPECT_NE(listing.find("proofs-7\n  ActorName = Proofs\n  ApplicationPath = "), std::string::npos) << listing;
  EXPECT_NE(listing.find("  Colour = blue\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("  IsPlugin = false\n"), std::string::npos) << listing;

  ASSERT_EQ(RunStandIn({"remove", "Proofs"}), 0);
  registry->Reload();
  EXPECT_FALSE(FindZozuriror(*registry, "Proofs", proofs));
  EXPECT_FALSE(Exists("config/Talvaro/Zozuriror/Cache/Settings/proofs-7/proofs-7.zip"));
  EXPECT_EQ(RunStandIn({"remove", "Proofs"}), 1);
}

// The stand-in reads the registry, the plug-in updates an entry and saves, and then the stand-in saves its
// change of another item of the same entry: both are on file. Then the other way round.
TEST_F(StandInPackagesTest, NeitherLosesWhatTheOtherWroteToTheSameEntryMeanwhile) {
  ASSERT_EQ(RunStandIn({"publish", "Proofs"}), 0);
  std::unique_ptr<GPrefModule> plugin = OpenZozurirorRegistry();
  GZozurirorRecord record;
  ASSERT_TRUE(FindZozuriror(*plugin, "Proofs", record));
  {
    ChildProcess standIn(ZZ_ZOZURIROR_STANDIN, {"change", "Proofs", "PDFSettings=[Press]", "--wait"});
    ASSERT_EQ(standIn.ReadLine(), "read");
    record.IsPlugin = false;
    ASSERT_TRUE(UpdateZozuriror(*plugin, "Proofs", record));
    standIn.WriteLine("go on");
    EXPECT_EQ(standIn.ReadLine(), "changed Proofs");
    EXPECT_EQ(standIn.Wait(), 0);
  }
  EXPECT_EQ(EntriesOnFile().at("Proofs").at("IsPlugin"), "false");
  EXPECT_EQ(EntriesOnFile().at("Proofs").at("PDFSettings"), "[Press]");

  ASSERT_TRUE(FindZozuriror(*plugin, "Proofs", record));
  ASSERT_EQ(RunStandIn({"change", "Proofs", "ZozurirorName=Renamed", "--remove", "PDFSettings"}), 0);
  record.IsActive = false;
  ASSERT_TRUE(UpdateZozuriror(*plugin, "Proofs", record));
  const EntryMap items = EntriesOnFile().at("Proofs");
  EXPECT_EQ(items.at("IsActive"), "false");
  EXPECT_EQ(items.at("IsPlugin"), "false");
  EXPECT_EQ(items.at("ZozurirorName"), "Renamed");
  EXPECT_EQ(items.count("PDFSettings"), 0u);
}

TEST_F(StandInPackagesTest, TheStandInsPackagesOpenWithUnzipAndThePackagesPasswordOnly) {
  if (std::system("command -v unzip >/dev/null") != 0) GTEST_SKIP() << "Info-ZIP's unzip is not installed";
  ASSERT_EQ(RunStandIn({"publish", "Proofs"}), 0);
  const std::string package = Posix("config/Talvaro/Zozuriror/Cache/Settings/Proofs/Proofs.zip");
  const std::string password = Utf8Of(GetZozurirorPackagePassword());
  const auto unzipTest = [&package](const std::string& withPassword) {
    const int status = std::system(("unzip -tq -P '" + withPassword + "' '" + package + "' >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(unzipTest(password), 0);
  EXPECT_NE(unzipTest(password + "x"), 0);
}

TEST_F(StandInPackagesTest, CommandLinesThatAreNotValidAreRefused) {
  EXPECT_EQ(RunStandIn({"publish"}), 2);
  EXPECT_EQ(RunStandIn({"publish", "Proofs", "--version", "twelve"}), 2);
  EXPECT_EQ(RunStandIn({"publish", "Proofs", "--setting", "no-equals"}), 2);
  EXPECT_EQ(RunStandIn({"publish", "Proofs", "--colour", "blue"}), 2);
  EXPECT_EQ(RunStandIn({"change", "Proofs", "no-equals"}), 2);
  EXPECT_EQ(RunStandIn({"change", "Nobody", "IsPlugin=true"}), 1);
  EXPECT_EQ(RunStandIn({"list", "extra"}), 2);
  EXPECT_FALSE(Exists("config/Talvaro Prefs Folder/Printer Processor/TalvaroPrinterProcessor.prefs"));
}

}  // namespace
