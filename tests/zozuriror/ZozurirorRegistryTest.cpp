// The Zozuriror registry as the plug-in reads and updates it: finding and listing entries by key and
// "ActorName", reading their items, updating only what changed, and the values derived from the paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/GFileSystem.h"
#include "tests/zozuriror/RegistryTestSupport.h"
#include "zozuriror/registry/GZozurirorRegistryModule.h"

namespace {

using ZozurirorRegistryTest = RegistryTest;

std::vector<std::string> KeysInOrder(const GPrefModule& registry) {
  GArray<GBuffer> keys;
  registry.GetKeys(kZozurirorRegistrySection, keys);
  std::vector<std::string> order;
  for (int32_t i = 0; i < keys.GetCount(); ++i) order.push_back(BytesOf(keys[i]));
  return order;
}

TEST_F(ZozurirorRegistryTest, AMissingFileIsAnEmptyRegistryAndItsFolderIsCreated) {
  std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
  EXPECT_TRUE(Exists("config/Talvaro Prefs Folder/Printer Processor"));
  EXPECT_EQ(Utf8Of(GetZozurirorRegistryPath().GetPathString()),
            Utf8Of(Path("config/Talvaro Prefs Folder/Printer Processor/TalvaroPrinterProcessor.prefs").GetPathString()));
  GArray<GString> names;
  EXPECT_FALSE(ListZozurirorNames(*registry, names));
  GZozurirorRecord record;
  EXPECT_FALSE(FindZozuriror(*registry, "Proofs", record));
  EXPECT_FALSE(UpdateZozuriror(*registry, "Proofs", record));
  EXPECT_FALSE(Exists("config/Talvaro Prefs Folder/Printer Processor/TalvaroPrinterProcessor.prefs"));
}

TEST_F(ZozurirorRegistryTest, EntriesAreFoundByKeyOrActorNameAndListedUnderTheirActorName) {
  Publish({{"proofs-key", {{"ActorName", "Proofs"}, {"IsPlugin", "true"}, {"ZozurirorName", "Proof prints"}}},
           {"Plates", {{"IsPlugin", "true"}}},
           {"Broken", {}}});
  // A value that is no dictionary block is unreadable and skipped by every operation.
  {
    std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
    registry->SetValue(kZozurirorRegistrySection, "Broken", GString("not a dictionary"));
    registry->Save();
  }
  std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
  EXPECT_EQ(ListedNames(*registry), (std::vector<std::string>{"Plates", "Proofs"}));

  for (const char* name : {"Proofs", "proofs-key"}) {
    GZozurirorRecord record;
    ASSERT_TRUE(FindZozuriror(*registry, name, record)) << name;
    EXPECT_EQ(Utf8Of(record.ZozurirorName), "Proof prints");
  }
  GZozurirorRecord record;
  EXPECT_TRUE(FindZozuriror(*registry, "Plates", record));
  EXPECT_FALSE(FindZozuriror(*registry, "proofs", record));  // exact text, letter case included
  EXPECT_FALSE(FindZozuriror(*registry, "Broken", record));
}

TEST_F(ZozurirorRegistryTest, ItemsReadAsTheRecordSaysAndAbsentItemsGiveTheDefaults) {
  const std::string application = InCache("12/app");
  Publish({{"Full",
            {{"ApplicationPath", application},
             {"ContextFilePath", InCache("Settings/Full/package.zip")},
             {"ZozurirorIconPath", InCache("icon.png")},
             {"PDFSettings", "[High Quality Print]"},
             {"ZozurirorName", "Full one"},
             {"IsVirtualPrinter", "true"},
             {"IsPlugin", "true"},
             {"IsActive", "false"}}},
           {"Bare", {}},
           {"Shouting", {{"IsPlugin", "TRUE"}, {"IsVirtualPrinter", "1"}, {"IsActive", "True"}}}});
  std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();

  GZozurirorRecord full;
  ASSERT_TRUE(FindZozuriror(*registry, "Full", full));
  EXPECT_EQ(Utf8Of(full.ApplicationPath.GetPathString()), application);
  EXPECT_EQ(Utf8Of(full.ContextFilePath.GetPathString()), InCache("Settings/Full/package.zip"));
  EXPECT_EQ(Utf8Of(full.ZozurirorIconPath.GetPathString()), InCache("icon.png"));
  EXPECT_EQ(Utf8Of(full.PDFSettings), "[High Quality Print]");
  EXPECT_EQ(Utf8Of(full.ZozurirorName), "Full one");
  EXPECT_TRUE(full.IsVirtualPrinter);
  EXPECT_TRUE(full.IsPlugin);
  EXPECT_FALSE(full.IsActive);

  // Absent items: empty paths, texts left as they were, not a plug-in Zozuriror, active.
  GZozurirorRecord bare = full;
  ASSERT_TRUE(FindZozuriror(*registry, "Bare", bare));
  EXPECT_TRUE(bare.ApplicationPath.IsEmpty());
  EXPECT_TRUE(bare.ContextFilePath.IsEmpty());
  EXPECT_TRUE(bare.ZozurirorIconPath.IsEmpty());
  EXPECT_EQ(Utf8Of(bare.PDFSettings), "[High Quality Print]");
  EXPECT_EQ(Utf8Of(bare.ZozurirorName), "Full one");
  EXPECT_FALSE(bare.IsVirtualPrinter);
  EXPECT_FALSE(bare.IsPlugin);
  EXPECT_TRUE(bare.IsActive);

  // Only the exact text "true" is true.
  GZozurirorRecord shouting;
  ASSERT_TRUE(FindZozuriror(*registry, "Shouting", shouting));
  EXPECT_FALSE(shouting.IsPlugin);
  EXPECT_FALSE(shouting.IsVirtualPrinter);
  EXPECT_FALSE(shouting.IsActive);
}

TEST_F(ZozurirorRegistryTest, OfTwoEntriesWithOneActorNameTheFirstInKeyOrderIsFoundAndUpdated) {
  Publish({{"One", {{"ActorName", "Twin"}, {"ZozurirorName", "one"}}},
           {"Two", {{"ActorName", "Twin"}, {"ZozurirorName", "two"}}},
           {"Three", {{"ActorName", "Twin"}, {"ZozurirorName", "three"}}}});
  std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
  const std::string first = KeysInOrder(*registry).front();
  std::string firstName = first;
  std::transform(firstName.begin(), firstName.end(), firstName.begin(), ::tolower);

  GZozurirorRecord record;
  ASSERT_TRUE(FindZozuriror(*registry, "Twin", record));
  EXPECT_EQ(Utf8Of(record.ZozurirorName), firstName);
  EXPECT_EQ(ListedNames(*registry), (std::vector<std::string>{"Twin", "Twin", "Twin"}));

  record.IsPlugin = true;
  ASSERT_TRUE(UpdateZozuriror(*registry, "Twin", record));
  for (const auto& [key, items] : EntriesOnFile()) EXPECT_EQ(items.count("IsPlugin"), key == first ? 1u : 0u) << key;
}

TEST_F(ZozurirorRegistryTest, AnUpdateWritesOnlyTheItemsThatDifferAndKeepsEveryOtherText) {
  Publish({{"proofs-key",
            {{"ActorName", "Proofs"},
             {"ApplicationPath", InCache("12/app")},
             {"IsPlugin", "true"},
             {"IsActive", "TRUE"},
             {"Colour", "blue"}}}});
  std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
  GZozurirorRecord record;
  ASSERT_TRUE(FindZozuriror(*registry, "Proofs", record));
  record.IsPlugin = false;  // the dialog takes the Zozuriror off its list
  ASSERT_TRUE(UpdateZozuriror(*registry, "proofs-key", record));

  // "IsActive" "TRUE" reads as false and the record says false: it keeps its text; no absent item is added;
  // the unknown item and the "ActorName" stay.
  EXPECT_EQ(EntriesOnFile()["proofs-key"], (EntryMap{{"ActorName", "Proofs"},
                                                     {"ApplicationPath", InCache("12/app")},
                                                     {"IsPlugin", "false"},
                                                     {"IsActive", "TRUE"},
                                                     {"Colour", "blue"}}));

  record.ContextFilePath = Path("config/Talvaro/Zozuriror/Cache/Settings/Proofs/p.zip");
  record.ZozurirorName = "Proof prints";
  record.IsActive = true;
  ASSERT_TRUE(UpdateZozuriror(*registry, "Proofs", record));
  const EntryMap items = EntriesOnFile()["proofs-key"];
  EXPECT_EQ(items.at("ContextFilePath"), InCache("Settings/Proofs/p.zip"));
  EXPECT_EQ(items.at("ZozurirorName"), "Proof prints");
  EXPECT_EQ(items.at("IsActive"), "true");
  EXPECT_EQ(items.at("Colour"), "blue");
  EXPECT_EQ(items.count("PDFSettings"), 0u);

  EXPECT_FALSE(UpdateZozuriror(*registry, "Unknown", record));
}

// The application changes one item of an entry while the plug-in holds the registry open, and the plug-in
// then updates another item of the same entry: both changes are on file, neither is lost.
TEST_F(ZozurirorRegistryTest, AnUpdateKeepsWhatTheOtherProgramChangedInTheSameEntryMeanwhile) {
  Publish({{"Proofs", {{"IsPlugin", "true"}, {"ContextFilePath", InCache("Settings/Proofs/old.zip")}}}});
  std::unique_ptr<GPrefModule> plugin = OpenZozurirorRegistry();
  GZozurirorRecord proofs;
  ASSERT_TRUE(FindZozuriror(*plugin, "Proofs", proofs));
  Publish({{"Proofs", {{"IsPlugin", "true"}, {"ContextFilePath", InCache("Settings/Proofs/new.zip")},
                       {"PDFSettings", "[Press]"}}}});

  proofs.IsPlugin = false;
  ASSERT_TRUE(UpdateZozuriror(*plugin, "Proofs", proofs));
  const EntryMap expected = {{"IsPlugin", "false"},
                             {"ContextFilePath", InCache("Settings/Proofs/new.zip")},
                             {"PDFSettings", "[Press]"}};
  EXPECT_EQ(EntriesOnFile().at("Proofs"), expected);
  GZozurirorRecord read;
  ASSERT_TRUE(FindZozuriror(*plugin, "Proofs", read));  // the module holds the merged entry
  EXPECT_EQ(Utf8Of(read.PDFSettings), "[Press]");
}

TEST_F(ZozurirorRegistryTest, AnEntryTheOtherProgramRemovedMeanwhileStaysRemoved) {
  Publish({{"Gone", {{"IsPlugin", "true"}}}, {"Kept", {}}});
  std::unique_ptr<GPrefModule> plugin = OpenZozurirorRegistry();
  GZozurirorRecord gone;
  ASSERT_TRUE(FindZozuriror(*plugin, "Gone", gone));
  {
    std::unique_ptr<GPrefModule> application = OpenZozurirorRegistry();
    application->RemoveValue(kZozurirorRegistrySection, "Gone");
    application->Save();
  }
  gone.IsPlugin = false;
  EXPECT_TRUE(UpdateZozuriror(*plugin, "Gone", gone));  // it was in the registry the plug-in read
  EXPECT_EQ(EntriesOnFile(), (std::map<std::string, EntryMap>{{"Kept", {}}}));
  EXPECT_FALSE(FindZozuriror(*plugin, "Gone", gone));
}

TEST_F(ZozurirorRegistryTest, TheEntriesAreParsedOnceUntilTheContentChanges) {
  Publish({{"A", {{"IsPlugin", "true"}}}, {"B", {{"ActorName", "Bee"}}}});
  std::unique_ptr<GZozurirorRegistryModule> registry = GZozurirorRegistryModule::Open(GetZozurirorRegistryPath());
  const GZozurirorEntries* entries = &registry->GetEntries();
  GZozurirorRecord record;
  ASSERT_TRUE(FindZozuriror(*registry, "Bee", record));
  EXPECT_EQ(ListedNames(*registry), (std::vector<std::string>{"A", "Bee"}));
  EXPECT_EQ(&registry->GetEntries(), entries);

  registry->SetValue(kZozurirorRegistrySection, "C", EntryText({{"ActorName", "Sea"}}));
  EXPECT_TRUE(FindZozuriror(*registry, "Sea", record));
  registry->BeginChanges();
  registry->RemoveValue(kZozurirorRegistrySection, "C");
  EXPECT_FALSE(FindZozuriror(*registry, "Sea", record));
  registry->EndChanges(false);
  EXPECT_TRUE(FindZozuriror(*registry, "Sea", record));
  registry->Reload();
  EXPECT_FALSE(FindZozuriror(*registry, "Sea", record));
}

TEST_F(ZozurirorRegistryTest, TheVersionIsTheFirstFolderBelowTheCache) {
  const struct {
    std::string path;
    int32_t version;
  } cases[] = {
      {InCache("12/app"), 12},
      {InCache("637640/Zozuriror.exe"), 637640},
      {InCache("12"), 12},
      {InCache("beta/app"), 0},
      {InCache(""), 0},                                   // the cache folder itself
      {Utf8Of(Path("config/Talvaro/Other/12/app").GetPathString()), 0},  // elsewhere: "../Other/12/app"
      {Utf8Of(Path("config/Talvaro/Zozuriror/Cache12/app").GetPathString()), 0},
      {"C:/Talvaro/Zozuriror/Cache/12/app", 0},           // another volume
      {"Zozuriror/Cache/12/app", 0},                      // relative
      {"", 0},
  };
  for (const auto& c : cases) {
    GZozurirorRecord record;
    record.ApplicationPath = GPathName(c.path.c_str());
    EXPECT_EQ(GetZozurirorVersion(record), c.version) << c.path;
  }
}

TEST_F(ZozurirorRegistryTest, TheSettingsNameIsTheFirstFolderBelowTheSettingsCache) {
  const struct {
    std::string path;
    bool found;
    const char* name;
  } cases[] = {
      {InCache("Settings/Proofs/package.zip"), true, "Proofs"},
      {InCache("settings/Proofs"), true, "Proofs"},  // path names ignore letter case
      {InCache("12/Proofs/package.zip"), false, ""},  // "../12/Proofs/package.zip"
      {InCache("Settings"), false, ""},
      {"C:/Settings/Proofs/package.zip", false, ""},
      {"Settings/Proofs", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    GZozurirorRecord record;
    record.ContextFilePath = GPathName(c.path.c_str());
    GString name("stale");
    EXPECT_EQ(GetZozurirorSettingsName(record, name), c.found) << c.path;
    EXPECT_EQ(Utf8Of(name), c.name) << c.path;
  }
}

// Entries of equal size, the pad making the file long enough that a cut at three quarters falls inside one.
std::vector<std::pair<std::string, Items>> NumberedEntries(int count) {
  std::vector<std::pair<std::string, Items>> entries;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    entries.push_back({"key-" + n, {{"ActorName", "Zozuriror " + n}, {"IsPlugin", "true"},
                                    {"ZozurirorName", "Display " + n}, {"Pad", std::string(200, 'p')}}});
  }
  return entries;
}

// A damaged registry file: the entries before the damage are listed and found whole, the registry tells the
// damage, and an update writes every entry it could read back, keeping the damaged file as a copy beside it.
TEST_F(ZozurirorRegistryTest, ADamagedRegistryListsWhatItCanReadAndAnUpdateLosesNoneOfIt) {
  for (const Damage damage : kDamages) {
    std::filesystem::remove_all(Posix(kRegistryFolder));
    Publish(NumberedEntries(8));
    const std::string damaged = DamageRegistry(damage);

    std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
    EXPECT_TRUE(IsZozurirorRegistryDamaged(*registry)) << NameOf(damage);
    const std::vector<std::string> listed = ListedNames(*registry);
    if (damage != Damage::kCut) {
      EXPECT_TRUE(listed.empty()) << NameOf(damage);
      continue;
    }
    ASSERT_FALSE(listed.empty());
    EXPECT_LT(listed.size(), 8u);
    // The first entry of the file lies wholly before the cut.
    std::string first;
    size_t firstAt = std::string::npos;
    for (const auto& [key, items] : NumberedEntries(8)) {
      const size_t at = damaged.find(Utf16Bytes("\"" + key + "\""));
      if (at < firstAt) {
        firstAt = at;
        first = items[0].second;
      }
    }
    EXPECT_NE(std::find(listed.begin(), listed.end(), first), listed.end()) << first;
    for (const std::string& name : listed) {
      GZozurirorRecord record;
      ASSERT_TRUE(FindZozuriror(*registry, Utf8Text(name), record)) << name;
      EXPECT_EQ(Utf8Of(record.ZozurirorName), "Display " + name.substr(std::string("Zozuriror ").size()));
    }

    GZozurirorRecord record;
    ASSERT_TRUE(FindZozuriror(*registry, Utf8Text(first), record));
    record.IsPlugin = false;
    ASSERT_TRUE(UpdateZozuriror(*registry, Utf8Text(first), record));
    EXPECT_FALSE(IsZozurirorRegistryDamaged(*registry));
    std::vector<std::string> onFile;
    for (const auto& [key, items] : EntriesOnFile()) {
      onFile.push_back(items.at("ActorName"));
      EXPECT_EQ(items.at("IsPlugin"), items.at("ActorName") == first ? "false" : "true") << key;
      EXPECT_EQ(items.at("Pad"), std::string(200, 'p')) << key;
    }
    std::sort(onFile.begin(), onFile.end());
    EXPECT_EQ(onFile, listed);
    EXPECT_EQ(DamagedCopies(), std::vector<std::string>{damaged});
  }
}

TEST_F(ZozurirorRegistryTest, AWholeOrMissingRegistryIsNotDamaged) {
  EXPECT_FALSE(IsZozurirorRegistryDamaged(*OpenZozurirorRegistry()));
  Publish(NumberedEntries(2));
  EXPECT_FALSE(IsZozurirorRegistryDamaged(*OpenZozurirorRegistry()));
}

}  // namespace
