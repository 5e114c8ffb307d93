// The job hand-off: SubmitZozurirorJob to one instance of the Zozuriror application stand-in that looks into
// its mailboxes every 100 ms ("listen --poll 100"), against the wait step of the protocol, one 300 ms sleep.
// Each iteration hands one job off after a pause of 0 to 100 ms (untimed, so that jobs meet every phase of the
// instance's polling). Two figures, each a case of its own against the same peer: the time from the call
// until the instance prints the job's line, which it does when it has taken the job out; and the time until
// SubmitZozurirorJob returns, which is what the user's OK waits for (the call looks again every 300 ms).
// Jobs per second in manual time, and the counters median_ms, p90_ms and max_ms of the figure. Before
// timing, one job must be journaled as taken without a problem.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/errors/GException.h"
#include "settings/GSettingsServices.h"
#include "tests/support/ChildProcess.h"
#include "zozuriror/ipc/GZozurirorJob.h"
#include "zozuriror/ipc/GZozurirorLink.h"
#include "zozuriror/system/GPlatformInfoServices.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMilliseconds = 100;
constexpr int kStepMilliseconds = 300;  // GPPIPCDeliveryWait's step
constexpr int kJobsPerRun = 20;
constexpr std::chrono::milliseconds kLongestHandOff{5000};  // only a hung instance takes longer

// The link's program composition, as the plug-in has it.
const bool gServicesAdded = (GAddSettingsServices(), GAddPlatformInfoServices(), true);

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The value below which the share of the sorted values lies.
double Percentile(const std::vector<double>& sorted, double share) {
  const size_t index = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(index, sorted.size() - 1)];
}

// A home and object root of their own in a temporary folder (set before the framework starts, and inherited
// by the instance), the job's PDF in it.
class HandOffFixture {
 public:
  HandOffFixture() : fFolder("zz-bench-handoff") {
    if (!fFolder.Exists()) return;
    fFolder.BecomeHome();
    std::ofstream(fFolder.Posix("Artwork.pdf")) << "%PDF-1.4\n%%EOF\n";
  }

  bool Exists() const { return fFolder.Exists(); }
  std::string Posix(const char* name) const { return fFolder.Posix(name); }

  GZozurirorJob Job() const {
    GZozurirorJob job;
    job.UserName = GetJobUserName();
    job.JobPath = GPathName(GString(("Z:" + fFolder.Posix("Artwork.pdf")).c_str()));
    job.PrinterName = GString("Proofs");
    job.PortName = GetZozurirorPortName();
    return job;
  }

 private:
  zzbench::TempFolder fFolder;
};

// The listening instance; it says "ready <pid>" once its mailbox is registered and prints a line per job.
class ListeningInstance : public ChildProcess {
 public:
  explicit ListeningInstance(const HandOffFixture& fixture)
      : ChildProcess(ZZ_ZOZURIROR_STANDIN,
                     {"listen", "--poll", std::to_string(kPollMilliseconds), "--journal",
                      fixture.Posix("journal"), "--output", fixture.Posix("out")}) {
    fReady = ReadLine(kLongestHandOff).rfind("ready ", 0) == 0;
  }
  bool IsReady() const { return fReady; }

 private:
  bool fReady = false;
};

// One hand-off: the times until the instance printed the job's line and until the call returned; false when
// the call failed or the line was no job taken without a problem.
bool HandOff(ListeningInstance& instance, const GZozurirorJob& job, double& takenMs, double& returnedMs) {
  const Clock::time_point start = Clock::now();
  auto submitted = std::async(std::launch::async, [&job] {
    const bool taken = SubmitZozurirorJob(job) == GZozurirorHandOff::kTaken;
    return std::make_pair(taken, Clock::now());
  });
  const std::string line = instance.ReadLine(kLongestHandOff);
  const Clock::time_point printed = Clock::now();
  const auto [taken, returned] = submitted.get();
  takenMs = MillisecondsBetween(start, printed);
  returnedMs = MillisecondsBetween(start, returned);
  return taken && line.rfind("job\t", 0) == 0 && line.find("status=ok") != std::string::npos;
}

// Which time of a hand-off a case reports.
enum class HandOffFigure { kTaken, kReturned };

void OursHandOff(benchmark::State& state, const HandOffFixture& fixture, HandOffFigure figure) {
  if (!fixture.Exists()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  try {
    StartZozurirorLink();
    {
      ListeningInstance instance(fixture);
      const GZozurirorJob job = fixture.Job();
      double takenMs = 0;
      double returnedMs = 0;
      if (!instance.IsReady() || !HandOff(instance, job, takenMs, returnedMs)) {
        state.SkipWithError("the instance does not take the job");
      } else {
        zzbench::SequenceGenerator random(1813);
        std::vector<double> times;
        for (auto _ : state) {
          std::this_thread::sleep_for(std::chrono::milliseconds(random.Between(0, kPollMilliseconds)));
          if (!HandOff(instance, job, takenMs, returnedMs)) {
            state.SkipWithError("a job was not taken");
            break;
          }
          times.push_back(figure == HandOffFigure::kTaken ? takenMs : returnedMs);
          state.SetIterationTime(times.back() / 1000.0);
        }
        if (!times.empty()) {
          std::sort(times.begin(), times.end());
          state.counters["median_ms"] = Percentile(times, 0.5);
          state.counters["p90_ms"] = Percentile(times, 0.9);
          state.counters["max_ms"] = times.back();
        }
        state.SetItemsProcessed(static_cast<int64_t>(times.size()));
      }
    }
    StopZozurirorLink();
  } catch (const GException& e) {
    state.SkipWithError(GetExceptionText(e).GetUTF8().GetCString());
  }
}

// The protocol's wait step: one sleep of 300 ms per job.
void WaitStep(benchmark::State& state) {
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMilliseconds));
    state.SetIterationTime(MillisecondsBetween(start, Clock::now()) / 1000.0);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

const bool gRegistered = [] {
  const auto fixture = std::make_shared<HandOffFixture>();
  const struct {
    const char* caseName;
    HandOffFigure figure;
    const char* shortBy;
  } kCases[] = {
      {"job hand-off (poll 100 ms)", HandOffFigure::kTaken, ""},
      {"job hand-off until return", HandOffFigure::kReturned,
       "the call sleeps one whole 300 ms step before it first looks whether the job was taken (the instance "
       "takes it within its 100 ms poll), then returns; looking at the mailbox more often within the same "
       "budget would close it"},
  };
  for (const auto& handOff : kCases) {
    const HandOffFigure figure = handOff.figure;
    zzbench::RegisterOurs(handOff.caseName,
                          [fixture, figure](benchmark::State& state) { OursHandOff(state, *fixture, figure); })
        ->UseManualTime()
        ->Iterations(kJobsPerRun);
    zzbench::RegisterPeer(handOff.caseName, "300 ms step", 1.0, &WaitStep, handOff.shortBy)
        ->UseManualTime()
        ->Iterations(5);
  }
  return true;
}();

}  // namespace
