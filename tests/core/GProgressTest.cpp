#include "core/signals/GProgressCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "tests/support/FrameworkFixture.h"

namespace {

// Records the value it shows on every refresh; range 1000.
class RecordingIndicator : public GProgressIndicator {
 public:
  explicit RecordingIndicator(std::vector<int64_t>& shown, bool* destroyed = nullptr)
      : GProgressIndicator(1000), fShown(shown), fDestroyed(destroyed) {}
  ~RecordingIndicator() override {
    if (fDestroyed != nullptr) *fDestroyed = true;
  }
  void Refresh() override { fShown.push_back(GetValue()); }

 private:
  std::vector<int64_t>& fShown;
  bool* fDestroyed;
};

constexpr double kEnd = -1.0;  // in a sequence of weights: EndTask

TEST(GProgressCenterTest, NestedTasksMakeUpTheProgress) {
  struct Case {
    const char* what;
    std::vector<double> steps;  // a weight begins a task, kEnd ends one
    double progress;
    std::vector<int64_t> shown;
  };
  const Case cases[] = {
      {"no open task", {}, 1.0, {}},
      {"frames {1.0, 0.5} and {0.5, 0.2}", {1.0, 0.5, kEnd, 0.5, 0.2, kEnd}, 0.6, {500, 600}},
      {"ending the inner task completes the outer",
       {1.0, 0.5, kEnd, 0.5, 0.2, kEnd, kEnd},
       1.0,
       {500, 600, 1000}},
      {"done is capped at 1.0", {1.0, 0.6, kEnd, 0.7, kEnd}, 1.0, {600, 1000}},
      {"a root task of weight 0.5 scales", {0.5, 0.5, kEnd}, 0.25, {250}},
      {"the indicator never moves back", {1.0, kEnd, 1.0, 0.3, kEnd}, 0.3, {1000}},
      {"an EndTask without a task does nothing", {kEnd, 1.0, 0.4, kEnd, kEnd, kEnd}, 1.0, {400, 1000}},
  };
  for (const Case& c : cases) {
    std::vector<int64_t> shown;
    GDefaultProgressCenter center;
    center.SetProgressIndicator(new RecordingIndicator(shown));
    for (double step : c.steps) {
      if (step == kEnd) {
        center.EndTask();
      } else {
        center.BeginTask(step);
      }
    }
    EXPECT_DOUBLE_EQ(center.GetProgress(), c.progress) << c.what;
    EXPECT_EQ(shown, c.shown) << c.what;
  }
}

TEST(GProgressCenterTest, BusyShowsMinusOneUntilTheNextAdvance) {
  GDefaultProgressCenter center;
  center.ShowBusy();  // no indicator: nothing to show
  std::vector<int64_t> shown;
  center.SetProgressIndicator(new RecordingIndicator(shown));
  center.BeginTask(1.0);
  center.BeginTask(0.5);
  center.EndTask();
  center.ShowBusy();
  center.BeginTask(0.1);
  center.EndTask();
  EXPECT_EQ(shown, (std::vector<int64_t>{500, GProgressIndicator::kBusy, 600}));
}

TEST(GProgressCenterTest, TheCentreOwnsOneIndicatorAtATime) {
  bool firstGone = false, secondGone = false;
  std::vector<int64_t> shown;
  auto* first = new RecordingIndicator(shown, &firstGone);
  {
    GDefaultProgressCenter center;
    center.SetProgressIndicator(first);
    center.SetProgressIndicator(first);  // the same again: kept
    EXPECT_FALSE(firstGone);
    center.SetProgressIndicator(new RecordingIndicator(shown, &secondGone));
    EXPECT_TRUE(firstGone);
    EXPECT_FALSE(secondGone);
  }
  EXPECT_TRUE(secondGone);
}

TEST(GProgressCenterTest, OneCancelRequestAbortsExactlyOneCheck) {
  GDefaultProgressCenter center;
  EXPECT_NO_THROW(center.CheckCancel());
  center.RequestCancel();
  try {
    center.BeginTask(1.0);
    FAIL() << "no exception";
  } catch (const GAbortException& e) {
    EXPECT_EQ(e.GetErrorCode(), kErrorCanceled);
  }
  EXPECT_DOUBLE_EQ(center.GetProgress(), 1.0);  // the aborted BeginTask opened nothing
  EXPECT_NO_THROW(center.BeginTask(1.0));
  center.EndTask();
}

TEST(GProgressCenterTest, TheCancelGoesToWhicheverThreadChecksFirst) {
  constexpr int kThreads = 8;
  GDefaultProgressCenter center;
  center.RequestCancel();
  std::atomic<int> aborted{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      try {
        center.CheckCancel();
      } catch (const GAbortException&) {
        ++aborted;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(aborted.load(), 1);
}

TEST(GProgressCenterTest, EveryThreadHasItsOwnTasks) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 500;
  GDefaultProgressCenter center;
  std::vector<int64_t> shown;
  center.SetProgressIndicator(new RecordingIndicator(shown));
  center.BeginTask(1.0);
  center.BeginTask(0.5);
  center.EndTask();

  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      if (center.GetProgress() != 1.0) ++wrong;
      for (int i = 0; i < kRounds; ++i) {
        center.BeginTask(1.0);
        center.BeginTask(0.25);
        center.EndTask();
        if (center.GetProgress() != 0.25) ++wrong;
        center.EndTask();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_DOUBLE_EQ(center.GetProgress(), 0.5);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
  EXPECT_EQ(shown.back(), 1000);
}

using GProgressCenterFrameworkTest = FrameworkTest;

TEST_F(GProgressCenterFrameworkTest, TheFrameworkInstallsADefaultCentre) {
  GProgressCenter* installed = GetProgressCenter();
  ASSERT_NE(dynamic_cast<GDefaultProgressCenter*>(installed), nullptr);

  auto* replacement = new GDefaultProgressCenter;
  std::unique_ptr<GProgressCenter> previous(SetProgressCenter(replacement));
  EXPECT_EQ(previous.get(), installed);
  EXPECT_EQ(GetProgressCenter(), replacement);

  GTerminateFramework();  // deletes the replacement
  EXPECT_EQ(GetProgressCenter(), nullptr);
  ASSERT_TRUE(GInitializeFramework());
}

}  // namespace
