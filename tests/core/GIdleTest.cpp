#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/GFastAllocator.h"
#include "core/signals/GAllocatorIdler.h"
#include "core/signals/GIdleTimeManager.h"
#include "core/signals/GSignal.h"
#include "core/signals/GStopwatch.h"
#include "tests/support/FrameworkFixture.h"

namespace {

// A clock that moves only when told to, in whole milliseconds so that the sums stay exact.
class FakeClock {
 public:
  GStopwatch::Clock AsClock() {
    return [this] { return static_cast<double>(fMilliseconds) / 1000.0; };
  }
  void Advance(int milliseconds) { fMilliseconds += milliseconds; }
  void SetTo(int milliseconds) { fMilliseconds = std::max(fMilliseconds, milliseconds); }

 private:
  int fMilliseconds = 0;
};

TEST(GStopwatchTest, CollectsTheTimeOfEveryRun) {
  FakeClock clock;
  GStopwatch watch(clock.AsClock());
  struct Step {
    const char* operation;
    int advanceAfter;  // milliseconds the clock moves after the operation
    double elapsed;    // seconds shown after the clock moved
  };
  const Step steps[] = {
      {"none", 100, 0.0},    {"Start", 200, 0.2},  {"Start", 100, 0.3},  // a second Start changes nothing
      {"Stop", 500, 0.3},    {"Stop", 0, 0.3},     {"Start", 100, 0.4},
      {"Restart", 50, 0.05}, {"Stop", 1000, 0.05}, {"Restart", 0, 0.0},
  };
  for (const Step& step : steps) {
    const std::string operation = step.operation;
    if (operation == "Start") watch.Start();
    if (operation == "Stop") watch.Stop();
    if (operation == "Restart") watch.Restart();
    clock.Advance(step.advanceAfter);
    EXPECT_NEAR(watch.GetElapsed(), step.elapsed, 1e-9)
        << operation << " then " << step.advanceAfter << " ms";
  }
  EXPECT_TRUE(watch.IsRunning());
}

TEST(GStopwatchTest, ThePerformanceClockCountsFromItsFirstReading) {
  const double first = GetPerformanceClockSeconds();
  const double second = GetPerformanceClockSeconds();
  EXPECT_GE(first, 0.0);
  EXPECT_GE(second, first);
}

// Logs its name on every run and moves the clock by the time a run takes; stops after a number of runs
// when given one.
class StepTask : public GIdleTask {
 public:
  StepTask(const char* name, std::string& log, FakeClock& clock, int runs = -1)
      : fName(name), fLog(log), fClock(clock), fRunsLeft(runs) {}
  bool Run() override {
    fLog += fName;
    fClock.Advance(20);
    return fRunsLeft < 0 || --fRunsLeft > 0;
  }

 private:
  const char* fName;
  std::string& fLog;
  FakeClock& fClock;
  int fRunsLeft;
};

class GIdleTimeManagerTest : public FrameworkTest {
 protected:
  // Ticks at 0.1 s, 0.2 s, ... and answers what ran on each tick.
  std::vector<std::string> Tick(int count) {
    std::vector<std::string> runs;
    for (int i = 1; i <= count; ++i) {
      clock.SetTo(tick += 100);
      GetSignal<GEmptyMessage>(kIdleTickSignal).Emit(GEmptyMessage());
      runs.push_back(std::exchange(log, {}));
    }
    return runs;
  }

  FakeClock clock;
  int tick = 0;
  std::string log;
  GIdleTimeManager manager{clock.AsClock()};
};

TEST_F(GIdleTimeManagerTest, RunsASliceAtMostEveryQuarterSecond) {
  StepTask task("x", log, clock);
  manager.AddTask(&task);
  // A slice starts once 0.25 s have passed since the last one started and runs until 0.05 s have passed:
  // runs at +0, +0.02 and +0.04 s.
  EXPECT_EQ(Tick(9), (std::vector<std::string>{"", "", "xxx", "", "", "xxx", "", "", "xxx"}));
  manager.RemoveTask(&task);
  EXPECT_EQ(Tick(3), (std::vector<std::string>{"", "", ""}));
}

TEST_F(GIdleTimeManagerTest, TasksTakeTurnsAndLeaveWhenDone) {
  StepTask endless("e", log, clock), twice("t", log, clock, 2);
  manager.AddTask(&endless);
  manager.AddTask(&twice);
  EXPECT_EQ(Tick(6), (std::vector<std::string>{"", "", "tet", "", "", "eee"}));
  EXPECT_EQ(manager.GetTaskCount(), 1);
}

TEST_F(GIdleTimeManagerTest, ListensToTheTickOnlyWhileItHasTasks) {
  StepTask once("o", log, clock, 1);
  EXPECT_FALSE(manager.IsSubscribed(kIdleTickSignal));
  manager.AddTask(&once);
  EXPECT_TRUE(manager.IsSubscribed(kIdleTickSignal));
  manager.Receive(kIdleSignal, GEmptyMessage());  // not the tick
  clock.SetTo(1000);
  manager.Receive(kIdleSignal, GEmptyMessage());
  EXPECT_EQ(log, "");
  EXPECT_EQ(Tick(1), std::vector<std::string>{"o"});  // more than 0.25 s since the task came
  EXPECT_FALSE(manager.IsSubscribed(kIdleTickSignal));
  EXPECT_EQ(manager.GetTaskCount(), 0);
}

TEST_F(GIdleTimeManagerTest, TheFrameworkKeepsOneIdleManagerWithoutTasks) {
  GIdleTimeManager* framework = GetIdleTimeManager();
  ASSERT_NE(framework, nullptr);
  EXPECT_EQ(framework->GetTaskCount(), 0);
  EXPECT_FALSE(framework->IsSubscribed(kIdleTickSignal));
  GTerminateFramework();
  EXPECT_EQ(GetIdleTimeManager(), nullptr);
  ASSERT_TRUE(GInitializeFramework());
}

using GAllocatorIdlerTest = FrameworkTest;

TEST_F(GAllocatorIdlerTest, TheIdleSignalTrimsTheAllocator) {
  GFastAllocator& allocator = GetFastAllocator();
  std::vector<void*> blocks;
  for (int i = 0; i < 20; ++i) blocks.push_back(allocator.Allocate(1024));
  for (void* block : blocks) allocator.Free(block, 1024);
  const size_t cached = allocator.GetCachedMediumBlocks();
  ASSERT_GE(cached, blocks.size());

  GetSignal<GEmptyMessage>(kIdleSignal).Emit(GEmptyMessage());
  const size_t expected =
      cached > GAllocatorIdler::kBlocksPerPurge ? cached - GAllocatorIdler::kBlocksPerPurge : 0;
  EXPECT_EQ(allocator.GetCachedMediumBlocks(), expected);
}

}  // namespace
