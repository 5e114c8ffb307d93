// The registry tests' fixture: a fresh home with the registry file of its application data, entries published
// there as the Zozuriror application publishes them (one dictionary block per key), what the file holds read
// back as another program would read it, the names the plug-in lists, and the registry file damaged as a
// crash or a disk may leave it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "settings/GDictText.h"
#include "settings/GPrefModule.h"
#include "settings/GPrefsText.h"
#include "tests/settings/PrefsTestSupport.h"
#include "tests/support/TempFolderFixture.h"
#include "zozuriror/registry/GZozurirorEntries.h"
#include "zozuriror/registry/GZozurirorRegistry.h"

using Items = std::vector<std::pair<std::string, std::string>>;

class RegistryTest : public TempFolderTest {
 protected:
  static GString EntryText(const Items& items) {
    GDictionary dictionary(kSettingsTableSize);
    for (const auto& [item, value] : items) dictionary.Set(BytesBuffer(item), Utf8Text(value));
    GString text;
    WriteDictText(dictionary, text);
    return text;
  }

  // Adds or replaces entries of the registry file.
  static void Publish(const std::vector<std::pair<std::string, Items>>& entries) {
    std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
    for (const auto& [key, items] : entries) {
      registry->SetValue(kZozurirorRegistrySection, BytesBuffer(key), EntryText(items));
    }
    registry->Save();
  }

  // Every entry of the file with its items; an unreadable entry shows as the single item "unreadable".
  static std::map<std::string, EntryMap> EntriesOnFile() {
    GPrefSections sections(kSettingsTableSize);
    EXPECT_TRUE(ReadPrefsFile(GetZozurirorRegistryPath(), sections, nullptr));
    std::map<std::string, EntryMap> entries;
    const GDictionary* registry = sections.Lookup(kZozurirorRegistrySection);
    if (registry == nullptr) return entries;
    for (const auto& entry : *registry) {
      GDictionary items(kSettingsTableSize);
      entries[BytesOf(entry.GetKey())] =
          ReadZozurirorEntry(entry.GetValue(), items) ? EntriesOf(items) : EntryMap{{"unreadable", ""}};
    }
    return entries;
  }

  // The names ListZozurirorNames lists, sorted.
  static std::vector<std::string> ListedNames(GPrefModule& registry) {
    GArray<GString> names;
    ListZozurirorNames(registry, names);
    std::vector<std::string> listed;
    for (int32_t i = 0; i < names.GetCount(); ++i) listed.push_back(Utf8Of(names[i]));
    std::sort(listed.begin(), listed.end());
    return listed;
  }

  // Ways the registry file gets damaged: cut at three quarters of its bytes (in the middle of an entry, with the
  // first entries whole), overwritten with random bytes, emptied.
  enum class Damage { kCut, kNoise, kEmpty };
  static constexpr Damage kDamages[] = {Damage::kCut, Damage::kNoise, Damage::kEmpty};
  static const char* NameOf(Damage damage) {
    return damage == Damage::kCut ? "cut" : damage == Damage::kNoise ? "random bytes" : "empty";
  }
  static constexpr const char* kRegistryFolder = "config/Talvaro Prefs Folder/Printer Processor";
  static constexpr const char* kRegistryFile =
      "config/Talvaro Prefs Folder/Printer Processor/TalvaroPrinterProcessor.prefs";

  // Damages the registry file; answers what it holds then.
  std::string DamageRegistry(Damage damage) const {
    std::string content;
    if (damage == Damage::kCut) {
      const std::string whole = ReadFile(kRegistryFile);
      content = whole.substr(0, whole.size() * 3 / 4 / 2 * 2);
    } else if (damage == Damage::kNoise) {
      std::mt19937 random(25);
      content.resize(4096);
      for (char& c : content) c = static_cast<char>(random());
    }
    WriteFile(kRegistryFile, content);
    return content;
  }

  // What the copies of damaged registry files beside the registry hold.
  std::vector<std::string> DamagedCopies() const {
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(Posix(kRegistryFolder))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("TalvaroPrinterProcessor.damaged_", 0) == 0) {
        copies.push_back(ReadFile(std::string(kRegistryFolder) + "/" + name));
      }
    }
    return copies;
  }

  // The internal path text of a place below the application's cache folder.
  std::string InCache(const std::string& relative) const {
    return Utf8Of(Path("config/Talvaro/Zozuriror/Cache/" + relative).GetPathString());
  }
};
