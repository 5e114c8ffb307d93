// The plug-in's Startup to Shutdown in the host stand-in: the built plug-in module, loaded once as the host
// loads it (PluginEntryTest does the same), sent "Startup" and then "Shutdown", with 1, 50 and 500 published
// Zozurirors in the registry of a home of its own, each with a real package (the stand-in's package writer,
// the packages' password) in the application's settings cache, so that Startup installs every preset. The
// rows of more than one Zozuriror show beside them what each further one adds to a cycle (growth_per_Z_us,
// against the same module's cycle with one Zozuriror, measured first). The floor, in the same host: a module
// (EmptyPlugin.cpp) sent the same two messages, which makes and deletes only the styled QApplication and the
// one window that the plug-in's window shell makes, so that Qt's own set-up (its fonts above all) counts on
// both sides. Cycles per second; the counter cycle_ms is one cycle's time. Goals: at least 0.6 of the floor
// with one Zozuriror, and at most 50 us for each further one (growth_per_Z_most_us), also at a synchronisation.
// Before timing, each Startup must install the export menu item, every preset and the Qt shell (a styled
// application with one window), and each Shutdown give back every suite and host object the plug-in took and
// delete the application; the floor's Startup must make the same shell and its Shutdown delete it. Whatever
// Startup does, the case measures it.
// The synchronisation of an export with the same registries, unchanged since the Startup: the save-as action
// of the plug-in (linked into the program, started by the host stand-in's "Startup") asked to save as a
// Zozuriror the registry does not offer, so that it synchronises its presets as every export does and then
// answers at once that the Zozuriror has none. Synchronisations per second, one's time (sync_ms) and, on the
// rows of more than one Zozuriror, what each further one adds (growth_per_Z_us); no peer. Before timing, the
// Startup must have installed every preset, and a synchronisation must keep them all.
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QWidget>

#include "apps/host/HostSaveDocumentAs.h"
#include "apps/host/StandInHost.h"
#include "apps/zozuriror/ZipPackageWriter.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchSupport.h"
#include "core/errors/GException.h"
#include "core/files/GFileSystem.h"
#include "core/files/GSpecialFolders.h"
#include "export/GPackagePassword.h"
#include "illustrator/GAICSPlugin.h"
#include "illustrator/GAICSSaveAsAction.h"
#include "saveas/GCPTSaveAsProperties.h"
#include "ui/GQUISharedApplication.h"

namespace {

// The most that each further Zozuriror may add to a cycle and to a synchronisation.
constexpr double kMostGrowthPerZozurirorMicroseconds = 50;

// A home and object root of their own (set before the framework starts; the plug-in reads the same
// variables).
class StartupFixture {
 public:
  StartupFixture() : fFolder("zz-bench-startup") {
    if (!fFolder.Exists()) return;
    fFolder.BecomeHome();
    // Qt's own folder of the session, which it wants private.
    const std::string runtime = fFolder.Posix("runtime");
    if (mkdir(runtime.c_str(), 0700) == 0) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ChooseQtPlatformWithoutDisplay();
  }
  bool IsUsable(benchmark::State& state) const {
    if (!fFolder.Exists()) state.SkipWithError("no temporary folder");
    return fFolder.Exists();
  }

 private:
  zzbench::TempFolder fFolder;
};

// A host with the module loaded and the sample document open; skips the state when the module does not load.
bool LoadInto(StandInHost& host, const char* module, benchmark::State& state) {
  std::string error;
  if (!host.LoadPlugin(module, &error)) {
    state.SkipWithError(("the module does not load: " + error).c_str());
    return false;
  }
  host.OpenDocument(ZZ_SAMPLE_DOCUMENT);
  return true;
}

// The preset copies in the host's PDF settings folder.
int PresetCopyCount() {
  int count = 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(GetHostPdfSettingsFolder(), ignored)) {
    if (entry.path().filename().string().rfind("Talvaro_Zozuriror_PDF", 0) == 0) ++count;
  }
  return count;
}

// Whether a Qt shell is up as the plug-in's window shell makes it: a styled application with one window.
bool QtShellIsUp() {
  const auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  return application != nullptr && !application->styleSheet().isEmpty() && QApplication::topLevelWidgets().size() == 1;
}

// Whether one Startup installs the export item and every preset, and the Shutdown after it leaves nothing
// held.
bool CycleIsSound(StandInHost& host, int zozurirors) {
  if (host.SendStartup() != kHostNoError) return false;
  const bool installed = host.MenuItems().size() == 1 && PresetCopyCount() == zozurirors && QtShellIsUp();
  return host.SendShutdown() == kHostNoError && installed && host.UnbalancedSuites().empty() &&
         host.LiveObjects().Total() == 0 && QCoreApplication::instance() == nullptr;
}

// Whether the floor's Startup makes the same Qt shell and its Shutdown deletes it.
bool FloorCycleIsSound(StandInHost& host) {
  const bool up = host.SendStartup() == kHostNoError && QtShellIsUp();
  return host.SendShutdown() == kHostNoError && up && QCoreApplication::instance() == nullptr;
}

void SetCycleCounters(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["cycle_ms"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Publishes the entries 0..count-1 with a package each, as the application publishes them: the package
// "<settings cache>/<key>/<key>.zip" with a preset and the project settings, named by the entry.
void PublishWithPackages(int count) {
  const std::string password = zzbench::Utf8Of(GetZozurirorPackagePassword());
  std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
  registry->RemoveSection(zzbench::Bytes(kZozurirorRegistrySection));
  for (int i = 0; i < count; ++i) {
    const std::string key = "Zozuriror" + std::to_string(i);
    const GPathName folder(GetZozurirorSettingsCacheFolder(), zzbench::Utf8(key));
    CreateFolder(folder);
    const GPathName package(folder, zzbench::Utf8(key + ".zip"));
    ZipPackageWriter writer(package);
    const bool written =
        writer.IsOpen() &&
        writer.AddEntry("PrinterFiles/" + key + ".joboptions",
                        "<<\n  /Description << /ENU (Proofs " + std::to_string(i) + ") >>\n>> setdistillerparams\n",
                        password) &&
        writer.AddEntry("Project/Project.prefs", "#BEGINPREFS\n[PluginSettings]\nBleed = \"true\"\n#ENDPREFS\n",
                        password);
    if (!writer.Close() || !written) throw GCustomException(0, zzbench::Utf8("cannot write the package " + key));
    GDictionary items(kSettingsTableSize);
    ReadZozurirorEntry(zzbench::EntryText(i), items);
    items.Set(zzbench::Bytes("ContextFilePath"), package.GetPathString());
    GString entry;
    WriteDictText(items, entry);
    registry->SetValue(kZozurirorRegistrySection, zzbench::Bytes(key), entry);
  }
  registry->Save();
}

// One cycle's time in milliseconds, over enough cycles to be steady; untimed by the framework.
double MeasureCycleMilliseconds(StandInHost& host) {
  constexpr int kCycles = 30;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCycles; ++i) {
    host.SendStartup();
    host.SendShutdown();
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kCycles;
}

void PluginCycles(benchmark::State& state, const StartupFixture& fixture, int zozurirors) {
  if (!fixture.IsUsable(state)) return;
  StandInHost host;
  if (!LoadInto(host, ZZ_PLUGIN_MODULE, state)) return;
  double oneZozuriror = 0;
  try {
    PublishWithPackages(zozurirors);
    if (!CycleIsSound(host, zozurirors)) {
      state.SkipWithError("Startup does not install every preset and the Qt shell, or Shutdown leaves them");
      return;
    }
    if (zozurirors > 1) {
      PublishWithPackages(1);
      oneZozuriror = MeasureCycleMilliseconds(host);
      PublishWithPackages(zozurirors);
    }
  } catch (const GException& e) {
    state.SkipWithError(zzbench::Utf8Of(GetExceptionText(e)).c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(host.SendStartup());
    benchmark::DoNotOptimize(host.SendShutdown());
  }
  SetCycleCounters(state);
  if (zozurirors > 1) {
    const double cycle = state.iterations() > 0 ? MeasureCycleMilliseconds(host) : 0;
    state.counters["growth_per_Z_us"] = (cycle - oneZozuriror) * 1000.0 / (zozurirors - 1);
    state.counters["growth_per_Z_most_us"] = kMostGrowthPerZozurirorMicroseconds;
  }
}

void FloorCycles(benchmark::State& state, const StartupFixture& fixture) {
  if (!fixture.IsUsable(state)) return;
  StandInHost host;
  if (!LoadInto(host, ZZ_EMPTY_MODULE, state)) return;
  if (!FloorCycleIsSound(host)) {
    state.SkipWithError("the floor's Startup does not make the styled application and its window");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(host.SendStartup());
    benchmark::DoNotOptimize(host.SendShutdown());
  }
  SetCycleCounters(state);
}

// One synchronisation of the action's presets: an export to a Zozuriror the registry does not offer, which
// synchronises and then finds no preset; true when it kept every preset and answered so.
bool Synchronise(GAICSSaveAsAction& action, const GCPTSaveAsProperties& unoffered, const GPathName& jobFolder,
                 int zozurirors) {
  return !action.SaveDocumentAs(unoffered, jobFolder) && action.GetPresetCount() == zozurirors;
}

// One synchronisation's time in milliseconds, over enough of them to be steady; untimed by the framework.
double MeasureSyncMilliseconds(GAICSSaveAsAction& action, const GCPTSaveAsProperties& unoffered,
                               const GPathName& jobFolder, int zozurirors) {
  constexpr int kSynchronisations = 30;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kSynchronisations; ++i) Synchronise(action, unoffered, jobFolder, zozurirors);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
         kSynchronisations;
}

// The host with the plug-in linked in, started over the registry of the given Zozurirors; null (the state
// skipped) when the Startup does not give the action every preset.
GAICSSaveAsAction* StartOver(StandInHost& host, int zozurirors, benchmark::State& state) {
  PublishWithPackages(zozurirors);
  GAICSSaveAsAction* action = host.SendStartup() == kHostNoError ? GetSaveAsAction() : nullptr;
  if (action == nullptr || action->GetPresetCount() != zozurirors) {
    state.SkipWithError("Startup does not give the save-as action every preset");
    return nullptr;
  }
  return action;
}

void SyncRuns(benchmark::State& state, const StartupFixture& fixture, int zozurirors) {
  if (!fixture.IsUsable(state)) return;
  StandInHost host;
  host.UsePluginEntry(&DispatchPluginMessage);
  host.OpenDocument(ZZ_SAMPLE_DOCUMENT);
  try {
    const GCPTSaveAsProperties unoffered(zzbench::Utf8("not offered"));
    const GPathName jobFolder(GPathName(kSpecialFolderTemporary), zzbench::Utf8("not offered"));
    double oneZozuriror = 0;
    if (zozurirors > 1) {
      GAICSSaveAsAction* action = StartOver(host, 1, state);
      if (action == nullptr) return;
      oneZozuriror = MeasureSyncMilliseconds(*action, unoffered, jobFolder, 1);
      host.SendShutdown();
    }
    GAICSSaveAsAction* action = StartOver(host, zozurirors, state);
    if (action == nullptr) return;
    if (!Synchronise(*action, unoffered, jobFolder, zozurirors)) {
      host.SendShutdown();
      state.SkipWithError("a synchronisation does not keep every preset");
      return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(action->SaveDocumentAs(unoffered, jobFolder));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["sync_ms"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (zozurirors > 1) {
      const double sync = MeasureSyncMilliseconds(*action, unoffered, jobFolder, zozurirors);
      state.counters["growth_per_Z_us"] = (sync - oneZozuriror) * 1000.0 / (zozurirors - 1);
      state.counters["growth_per_Z_most_us"] = kMostGrowthPerZozurirorMicroseconds;
    }
  } catch (const GException& e) {
    state.SkipWithError(zzbench::Utf8Of(GetExceptionText(e)).c_str());
  }
  host.SendShutdown();
}

// Why a cycle stays short, as measured (perf, strace): what each Zozuriror costs a cycle, and what would
// close it.
constexpr char kCycleShortBy[] =
    "Shutdown deletes every preset copy, so each cycle makes and deletes one file per Zozuriror (about 30 us of "
    "kernel time on ext4 at the least), and the platform layer spends about 100 system calls on each (share-mode "
    "locks at every open, attribute reads, a listing of the folder for a name not there yet); a name look-up "
    "without the listing (a folder listing kept current by the kernel's change notices) and fewer calls per "
    "file would close it";

const bool gRegistered = [] {
  const auto fixture = std::make_shared<StartupFixture>();
  const char* floor = "empty+styled QApp+window";
  for (const int zozurirors : {1, 50, 500}) {
    const std::string caseName = "plug-in Startup..Shutdown " + std::to_string(zozurirors) + " Z";
    zzbench::RegisterOurs(caseName, [fixture, zozurirors](benchmark::State& state) {
      PluginCycles(state, *fixture, zozurirors);
    })->UseRealTime();
    zzbench::RegisterPeer(
        caseName, floor, zozurirors == 1 ? 0.6 : 0,
        [fixture](benchmark::State& state) { FloorCycles(state, *fixture); }, kCycleShortBy)
        ->UseRealTime();
  }
  for (const int zozurirors : {1, 50, 500}) {
    const std::string caseName = "export's sync " + std::to_string(zozurirors) + " Z";
    zzbench::RegisterOurs(caseName, [fixture, zozurirors](benchmark::State& state) {
      SyncRuns(state, *fixture, zozurirors);
    })->UseRealTime();
  }
  return true;
}();

}  // namespace
