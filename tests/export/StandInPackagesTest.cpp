// The plug-in and the Zozuriror application stand-in (DeduvuzAvavarozoRiz.exe, run as a second process) on
// one registry: the plug-in lists, reads and updates what the stand-in publishes and extracts the preset and
// the settings of its packages, and neither loses what the other wrote meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "core/files/GFileSystem.h"
#include "export/GPackagePassword.h"
#include "export/GZozurirorPackage.h"
#include "settings/GPrefMemoryModule.h"
#include "tests/export/InfoZip.h"
#include "tests/support/ZozurirorStandIn.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Watchdog.h"
#include "tests/zozuriror/RegistryTestSupport.h"
#include "zozuriror/registry/GPluginSettings.h"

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
  ASSERT_EQ(RunStandIn({"publish", "Proofs", "--key", "proofs-7", "--version", "12", "--preset",
                        Posix("Proof.joboptions"), "--display-name", "Proof prints", "--setting",
                        "BleedChoice=BleedValueSet", "--item", "Colour=blue"}),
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
  const std::string extracted = Utf8Of(printerFile.GetPathName().GetPathString());
  EXPECT_EQ(ReadFile(extracted.substr(Utf8Of(Path().GetPathString()).size() + 1)),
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
  ZZ_SKIP_WITHOUT_INFO_ZIP();
  ASSERT_EQ(RunStandIn({"publish", "Proofs"}), 0);
  const std::string password = Utf8Of(GetZozurirorPackagePassword());
  const auto unzipTest = [this](const std::string& withPassword) {
    return RunInfoZip(ZZ_INFO_UNZIP, Posix("config/Talvaro/Zozuriror/Cache/Settings/Proofs"),
                      {"-tq", "-P", withPassword, "Proofs.zip"});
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

constexpr char kSettingsCache[] = "config/Talvaro/Zozuriror/Cache/Settings";

// The files below the settings cache, by their paths relative to it.
std::set<std::string> FilesInSettingsCache(const std::string& root) {
  std::set<std::string> files;
  if (!std::filesystem::exists(root)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.insert(std::filesystem::relative(entry.path(), root).generic_string());
  }
  return files;
}

// The stand-in's list over a damaged registry prints the entries it can read, then says on the error stream
// which file is damaged, and exits with 3; a publish over it keeps every entry that could be read, and a copy
// of the damaged file beside it.
TEST_F(StandInPackagesTest, OverADamagedRegistryListSaysSoAndPublishKeepsWhatCanBeRead) {
  for (const Damage damage : kDamages) {
    std::filesystem::remove_all(Posix("config"));
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta"}) ASSERT_EQ(RunStandIn({"publish", name}), 0);
    const std::string damaged = DamageRegistry(damage);
    const std::vector<std::string> readable = ListedNames(*OpenZozurirorRegistry());
    EXPECT_EQ(readable.empty(), damage != Damage::kCut) << NameOf(damage);

    std::string listing;
    EXPECT_EQ(RunStandInWithErrors({"list"}, &listing), 3) << NameOf(damage);
    for (const std::string& name : readable) {
      EXPECT_NE(listing.find(name + "\n  ActorName = " + name + "\n"), std::string::npos) << listing;
    }
    const std::string notice = "DeduvuzAvavarozoRiz.exe list: the registry file " +
                               Utf8Of(GetZozurirorRegistryPath().GetDisplayText()) + " is damaged";
    EXPECT_NE(listing.find(notice), std::string::npos) << listing;

    ASSERT_EQ(RunStandIn({"publish", "Echo"}), 0) << NameOf(damage);
    std::vector<std::string> onFile;
    for (const auto& [key, items] : EntriesOnFile()) onFile.push_back(key);
    std::vector<std::string> expected = readable;
    expected.push_back("Echo");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(onFile, expected) << NameOf(damage);
    EXPECT_EQ(DamagedCopies(), std::vector<std::string>{damaged}) << NameOf(damage);
    // Over a damaged registry no package counts as unnamed: those of the lost entries stay.
    EXPECT_EQ(FilesInSettingsCache(Posix(kSettingsCache)).size(), 5u) << NameOf(damage);
    EXPECT_EQ(RunStandIn({"list"}), 0) << NameOf(damage);
  }
}

// A publish killed between its package and its entry, and one killed while writing its package, leave
// files that no entry names; the next publish removes them, and every package left is named by an entry.
TEST_F(StandInPackagesTest, APublishKilledBetweenItsWritesLeavesNoPackageWithoutEntry) {
  ASSERT_EQ(RunStandIn({"publish", "Alpha"}), 0);
  {
    ChildProcess standIn(ZZ_ZOZURIROR_STANDIN, {"publish", "Ghost", "--stop-after-package"});
    ASSERT_EQ(standIn.ReadLine(), "package written");
    standIn.Kill();
  }
  // Killed between them: the package is in place, the entry is not.
  EXPECT_TRUE(Exists(std::string(kSettingsCache) + "/Ghost/Ghost.zip"));
  EXPECT_EQ(ListedNames(*OpenZozurirorRegistry()), std::vector<std::string>{"Alpha"});
  WriteFile(std::string(kSettingsCache) + "/Torn/~_123456_Torn.zip.tmp", "half a package");

  ASSERT_EQ(RunStandIn({"publish", "Bravo"}), 0);
  EXPECT_EQ(FilesInSettingsCache(Posix(kSettingsCache)),
            (std::set<std::string>{"Alpha/Alpha.zip", "Bravo/Bravo.zip"}));
  std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
  for (const char* name : {"Alpha", "Bravo"}) {
    GZozurirorRecord record;
    ASSERT_TRUE(FindZozuriror(*registry, name, record)) << name;
    EXPECT_TRUE(IsFile(record.ContextFilePath)) << name;
  }
}

// Keys that Windows cannot hold as a folder name ("dir. " ends in a point and a space) give the package folder
// and file the job folder's safe name, on every system, and the plug-in finds and opens the package; a second
// key that would share the package is refused.
TEST_F(StandInPackagesTest, KeysWindowsCannotHoldAsFolderNamesGiveSafePackageNames) {
  const struct {
    const char* key;
    const char* folder;
  } cases[] = {{"dir. ", "dir__"}, {"a/b", "a_b"}, {"CON", "_CON"}, {"x:y?", "x_y_"}};
  std::set<std::string> packages;
  for (const auto& c : cases) {
    ASSERT_EQ(RunStandIn({"publish", c.key}), 0) << c.key;
    packages.insert(std::string(c.folder) + "/" + c.folder + ".zip");
    std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
    GZozurirorRecord record;
    ASSERT_TRUE(FindZozuriror(*registry, Utf8Text(c.key), record)) << c.key;
    GString settingsName;
    ASSERT_TRUE(GetZozurirorSettingsName(record, settingsName)) << c.key;
    EXPECT_EQ(Utf8Of(settingsName), c.folder);
    GExtractedPrinterFile printerFile;
    GPrefMemoryModule settings;
    EXPECT_TRUE(ExtractZozurirorPackage(record.ContextFilePath, printerFile, settings)) << c.key;
  }
  EXPECT_EQ(FilesInSettingsCache(Posix(kSettingsCache)), packages);
  EXPECT_EQ(RunStandIn({"publish", "dir.."}), 1);
  EXPECT_EQ(ListedNames(*OpenZozurirorRegistry()).size(), 4u);
}

}  // namespace
