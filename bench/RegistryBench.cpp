// The list of Zozurirors the export dialog shows, from a registry of 1,000 published entries, as the dialog
// fills it: the save-as tool of an export asked ListPluginZozurirors, then GetZozurirorDisplayName of each
// name. The peer is one plain parse of the same file (ReadPrefsFile, the prefs text reader on a file stream)
// into a section table. Entries listed per second; before timing, the listed display names must be those the
// parsed file holds.
#include <malloc.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "bench/BenchRegistry.h"
#include "bench/BenchSupport.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/memory/GFastAllocator.h"
#include "saveas/GCPTSaveAsAction.h"
#include "saveas/GCPTSaveAsOptions.h"
#include "saveas/GCPTSaveAsTool.h"
#include "settings/GDictText.h"
#include "settings/GPrefsText.h"
#include "tools/PeakResidentMemory.h"
#include "zozuriror/registry/GZozurirorEntries.h"
#include "zozuriror/registry/GZozurirorRegistry.h"

namespace {

constexpr int kEntries = 1000;

// A home of its own in a temporary folder (set before the framework starts), whose registry file the first
// use fills with the entries.
class RegistryFixture {
 public:
  RegistryFixture() : fFolder("zz-bench-registry") {
    if (fFolder.Exists()) fFolder.BecomeHome();
  }

  // False, with the state skipped, when the registry cannot be published.
  bool Publish(benchmark::State& state) {
    if (!fFolder.Exists()) {
      state.SkipWithError("no temporary folder");
      return false;
    }
    if (fPublished) return true;
    zzbench::PublishZozurirors(kEntries);
    fPublished = true;
    return true;
  }
  std::string RegistryFile() const {
    return fFolder.Posix("config/Talvaro Prefs Folder/Printer Processor/TalvaroPrinterProcessor.prefs");
  }

 private:
  zzbench::TempFolder fFolder;
  bool fPublished = false;
};

// The host's part of an export, which the listing never reaches.
class ListingOnlyAction : public GCPTSaveAsAction {
 public:
  bool SaveDocumentAs(const GCPTSaveAsProperties& /*properties*/, const GPathName& /*jobFolder*/) override {
    return false;
  }
  bool CreatePackage(const GPathName& /*folder*/) override { return false; }
};

// The dialog's listing on the tool of a new export: the names, then each one's display name, handed to show.
template <typename Show>
void ListAsTheDialog(Show show) {
  ListingOnlyAction action;
  const GCPTSaveAsOptions options;
  GCPTSaveAsTool tool(action, options);
  GArray<GString> names;
  tool.ListPluginZozurirors(names);
  for (int32_t i = 0; i < names.GetCount(); ++i) {
    GString displayName;
    if (tool.GetZozurirorDisplayName(names[i], displayName)) show(displayName);
  }
}

void ListAsTheDialog() {
  ListAsTheDialog([](const GString& displayName) { benchmark::DoNotOptimize(displayName); });
}

// The display names as the dialog lists them.
std::set<std::string> ListDisplayNames() {
  std::set<std::string> listed;
  ListAsTheDialog([&listed](const GString& displayName) { listed.insert(zzbench::Utf8Of(displayName)); });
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
    if (ReadZozurirorEntry(entry.GetValue(), items)) names.insert(zzbench::Utf8Of(ReadZozurirorName(items)));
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
    state.SkipWithError(zzbench::Utf8Of(GetExceptionText(e)).c_str());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}

[[maybe_unused]] void OursListing(benchmark::State& state, RegistryFixture& fixture) {
  RunGuarded(state, fixture, [&state] {
    for (auto _ : state) ListAsTheDialog();
  });
}

// The peak resident memory of one listing above the memory resident before it, beside the registry file's
// size, for registries of 100, 1,000 and 10,000 entries (counters file<n>_KiB, peak<n>_KiB and above<n>_KiB,
// the peak less the file's size); the registry holds kEntries again afterwards. Before each listing the
// allocator's pools and the system heap give back what is free (what publishing the registry left), so that
// the listing's memory is counted whole. Not part of the timed program (ZZ_LISTING_MEMORY makes
// bench_registry_memory).
[[maybe_unused]] void ListingMemory(benchmark::State& state, RegistryFixture& fixture) {
  if (!fixture.Publish(state)) return;
  try {
    for (auto _ : state) {
      for (const int entries : {100, 1000, 10000}) {
        state.PauseTiming();
        zzbench::PublishZozurirors(entries);
        const std::string count = std::to_string(entries);
        const double fileKiB = static_cast<double>(std::filesystem::file_size(fixture.RegistryFile())) / 1024.0;
        state.counters["file" + count + "_KiB"] = fileKiB;
        GetFastAllocator().Purge(GFastAllocator::kPurgeAll);
        malloc_trim(0);
        zztools::ResetPeakResidentMemory();
        const int64_t before = zztools::ResidentKiB();
        state.ResumeTiming();
        ListAsTheDialog();
        const double peakKiB = static_cast<double>(zztools::PeakResidentKiB() - before);
        state.counters["peak" + count + "_KiB"] = peakKiB;
        state.counters["above" + count + "_KiB"] = peakKiB - fileKiB;
      }
    }
    zzbench::PublishZozurirors(kEntries);
  } catch (const GException& e) {
    state.SkipWithError(zzbench::Utf8Of(GetExceptionText(e)).c_str());
  }
}

[[maybe_unused]] void PlainParse(benchmark::State& state, RegistryFixture& fixture) {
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
#ifdef ZZ_LISTING_MEMORY
  // A program of its own, so that no earlier case has left pools resident.
  zzbench::RegisterOurs("dialog list memory", [fixture](benchmark::State& state) {
    ListingMemory(state, *fixture);
  })->Iterations(1);
#else
  const char* listing = "dialog list 1000";
  zzbench::RegisterOurs(listing, [fixture](benchmark::State& state) { OursListing(state, *fixture); });
  zzbench::RegisterPeer(listing, "ReadPrefs", 0.33,
                        [fixture](benchmark::State& state) { PlainParse(state, *fixture); });
#endif
  return true;
}();

}  // namespace
