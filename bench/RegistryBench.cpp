// The list of Zozurirors the export dialog shows, from a registry of 1,000 published entries: a new registry
// module over the file, ListZozurirorNames and FindZozuriror of each name for its display name, as the dialog
// lists them today. The peer is one plain parse of the same file (ReadPrefsFile, the prefs text reader on a
// file stream) into a section table. Entries listed per second; before timing, the listed display names
// must be those the parsed file holds.
#include <stdlib.h>

#include <memory>
#include <set>
#include <string>

#include "bench/BenchSupport.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "settings/GDictText.h"
#include "settings/GPrefsText.h"
#include "zozuriror/GZozurirorEntries.h"
#include "zozuriror/GZozurirorRegistry.h"

namespace {

constexpr int kEntries = 1000;

GBuffer Bytes(const std::string& text) { return GBuffer(text.data(), static_cast<int32_t>(text.size())); }
GString Utf8(const std::string& text) { return GString(Bytes(text), GetUTF8Encoding(), true); }
std::string Utf8Of(const GString& text) { return text.GetUTF8().GetCString(); }

// An entry as the Zozuriror application publishes it: the items of a record, paths below its cache.
GString EntryText(int number) {
  const std::string name = "Zozuriror " + std::to_string(number);
  const std::string cache = "C:\\Users\\bench\\AppData\\Roaming\\Talvaro\\Zozuriror\\Cache\\";
  const std::pair<const char*, std::string> items[] = {
      {"ActorName", name},
      {"ZozurirorName", "Proofs for press " + std::to_string(number) + " (\u00e9preuves)"},
      {"ApplicationPath", cache + "12\\DeduvuzAvavarozoRiz.exe"},
      {"ContextFilePath", cache + "Settings\\" + name + "\\Package.zip"},
      {"ZozurirorIconPath", cache + "Settings\\" + name + "\\Icon.png"},
      {"PDFSettings", "High Quality Print"},
      {"IsVirtualPrinter", number % 3 == 0 ? "true" : "false"},
      {"IsPlugin", "true"},
      {"IsActive", number % 7 == 0 ? "false" : "true"}};
  GDictionary dictionary(kSettingsTableSize);
  for (const auto& item : items) dictionary.Set(Bytes(item.first), Utf8(item.second));
  GString text;
  WriteDictText(dictionary, text);
  return text;
}

// A home of its own in a temporary folder (HOME and XDG_*_HOME, set before the framework starts), whose
// registry file the first use fills with the entries.
class RegistryFixture {
 public:
  RegistryFixture() : fFolder("zz-bench-registry") {
    if (!fFolder.Exists()) return;
    setenv("HOME", fFolder.Posix("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", fFolder.Posix("config").c_str(), 1);
    setenv("XDG_DATA_HOME", fFolder.Posix("data").c_str(), 1);
    unsetenv("XDG_CONFIG_DIRS");
  }

  // False, with the state skipped, when the registry cannot be published.
  bool Publish(benchmark::State& state) {
    if (!fFolder.Exists()) {
      state.SkipWithError("no temporary folder");
      return false;
    }
    if (fPublished) return true;
    std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
    for (int i = 0; i < kEntries; ++i) {
      registry->SetValue(kZozurirorRegistrySection, Bytes("Zozuriror" + std::to_string(i)), EntryText(i));
    }
    registry->Save();
    fPublished = true;
    return true;
  }

 private:
  zzbench::TempFolder fFolder;
  bool fPublished = false;
};

// The display names as the dialog lists them.
std::set<std::string> ListDisplayNames() {
  std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
  GArray<GString> names;
  ListZozurirorNames(*registry, names);
  std::set<std::string> listed;
  for (int32_t i = 0; i < names.GetCount(); ++i) {
    GZozurirorRecord record;
    if (FindZozuriror(*registry, names[i], record)) listed.insert(Utf8Of(record.ZozurirorName));
  }
  return listed;
}

// The display names the file holds, read through one plain parse.
std::set<std::string> ParsedDisplayNames() {
  GPrefSections sections(kSettingsTableSize);
  std::set<std::string> names;
  if (!ReadPrefsFile(GetZozurirorRegistryPath(), sections, nullptr)) return names;
  const GDictionary* registry = sections.Lookup(kZozurirorRegistrySection);
  if (registry == nullptr) return names;
  for (const auto& entry : *registry) {
    GDictionary items(kSettingsTableSize);
    GZozurirorRecord record;
    if (ReadZozurirorEntry(entry.GetValue(), items)) {
      FillZozurirorRecord(items, record);
      names.insert(Utf8Of(record.ZozurirorName));
    }
  }
  return names;
}

// Runs a side of the case; a registry error skips with the exception's text.
template <typename Run>
void RunGuarded(benchmark::State& state, RegistryFixture& fixture, Run run) {
  try {
    if (!fixture.Publish(state)) return;
    if (ParsedDisplayNames().size() != kEntries || ListDisplayNames() != ParsedDisplayNames()) {
      state.SkipWithError("the dialog's list differs from the registry file");
      return;
    }
    run();
  } catch (const GException& e) {
    state.SkipWithError(Utf8Of(GetExceptionText(e)).c_str());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}

void OursListing(benchmark::State& state, RegistryFixture& fixture) {
  RunGuarded(state, fixture, [&state] {
    for (auto _ : state) {
      std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
      GArray<GString> names;
      ListZozurirorNames(*registry, names);
      for (int32_t i = 0; i < names.GetCount(); ++i) {
        GZozurirorRecord record;
        benchmark::DoNotOptimize(FindZozuriror(*registry, names[i], record));
      }
    }
  });
}

void PlainParse(benchmark::State& state, RegistryFixture& fixture) {
  RunGuarded(state, fixture, [&state] {
    const GPathName file = GetZozurirorRegistryPath();
    for (auto _ : state) {
      GPrefSections sections(kSettingsTableSize);
      benchmark::DoNotOptimize(ReadPrefsFile(file, sections, nullptr));
    }
  });
}

const bool gRegistered = [] {
  const auto fixture = std::make_shared<RegistryFixture>();
  const char* listing = "dialog list 1000 (names + find)";
  zzbench::RegisterOurs(listing, [fixture](benchmark::State& state) { OursListing(state, *fixture); });
  zzbench::RegisterPeer(listing, "ReadPrefs", 0.33,
                        [fixture](benchmark::State& state) { PlainParse(state, *fixture); });
  return true;
}();

}  // namespace
