// The plug-in's Startup to Shutdown in the host stand-in: the built plug-in module, loaded once as the host
// loads it (PluginEntryTest does the same), sent "Startup" and then "Shutdown", with 1 and with 50 published
// Zozurirors in the registry of a home of its own. The floor, in the same host: a module that does nothing
// (EmptyPlugin.cpp) sent the same two messages, with a bare QApplication created and destroyed between them,
// as a Qt plug-in's start-up needs at least. Cycles per second; the counter cycle_ms is one cycle's time.
// Before timing, each Startup must install the export menu item and each Shutdown give back every suite
// and host object the plug-in took. Whatever Startup does, the case measures it.
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include <QApplication>

#include "apps/host/StandInHost.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchSupport.h"
#include "core/errors/GException.h"
#include "ui/GQUISharedApplication.h"

namespace {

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

// Whether one Startup installs the export item and the Shutdown after it leaves nothing held.
bool CycleIsSound(StandInHost& host) {
  if (host.SendStartup() != kHostNoError) return false;
  const bool installed = host.MenuItems().size() == 1;
  return host.SendShutdown() == kHostNoError && installed && host.UnbalancedSuites().empty() &&
         host.LiveObjects().Total() == 0;
}

void SetCycleCounters(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["cycle_ms"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1000.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PluginCycles(benchmark::State& state, const StartupFixture& fixture, int zozurirors) {
  if (!fixture.IsUsable(state)) return;
  try {
    zzbench::PublishZozurirors(zozurirors);
  } catch (const GException& e) {
    state.SkipWithError(zzbench::Utf8Of(GetExceptionText(e)).c_str());
    return;
  }
  StandInHost host;
  if (!LoadInto(host, ZZ_PLUGIN_MODULE, state)) return;
  if (!CycleIsSound(host)) {
    state.SkipWithError("Startup and Shutdown do not leave the host as it was");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(host.SendStartup());
    benchmark::DoNotOptimize(host.SendShutdown());
  }
  SetCycleCounters(state);
}

void FloorCycles(benchmark::State& state, const StartupFixture& fixture) {
  if (!fixture.IsUsable(state)) return;
  StandInHost host;
  if (!LoadInto(host, ZZ_EMPTY_MODULE, state)) return;
  int argumentCount = 1;
  char name[] = "bench_startup";
  char* arguments[] = {name, nullptr};
  for (auto _ : state) {
    benchmark::DoNotOptimize(host.SendStartup());
    { QApplication application(argumentCount, arguments); }
    benchmark::DoNotOptimize(host.SendShutdown());
  }
  SetCycleCounters(state);
}

const bool gRegistered = [] {
  const auto fixture = std::make_shared<StartupFixture>();
  const char* floor = "empty+QApp";
  for (const int zozurirors : {1, 50}) {
    const std::string caseName = "plug-in Startup..Shutdown " + std::to_string(zozurirors) + " Z";
    zzbench::RegisterOurs(caseName, [fixture, zozurirors](benchmark::State& state) {
      PluginCycles(state, *fixture, zozurirors);
    })->UseRealTime();
    zzbench::RegisterPeer(caseName, floor, zozurirors == 1 ? 0.8 : 0, [fixture](benchmark::State& state) {
      FloorCycles(state, *fixture);
    })->UseRealTime();
  }
  return true;
}();

}  // namespace
