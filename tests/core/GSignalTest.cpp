#include "core/signals/GSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FrameworkFixture.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr uint32_t kTestSignal = 9001;
constexpr uint32_t kOtherSignal = 9002;

// Logs every message it receives as "name:message" and runs a one-shot action on its first delivery.
class Recorder : public GReceiver<int> {
 public:
  Recorder(const char* name, std::vector<std::string>& log) : fName(name), fLog(log) {}

  void Receive(uint32_t /*id*/, const int& message) override {
    fLog.push_back(fName + ":" + std::to_string(message));
    if (fAction) {
      auto action = fAction;
      fAction = nullptr;
      action(*this);
    }
  }

  std::function<void(Recorder&)> fAction;

 private:
  std::string fName;
  std::vector<std::string>& fLog;
};

using GSignalTest = FrameworkTest;

TEST_F(GSignalTest, EachIdHasOneSignalCreatedOnFirstRequest) {
  EXPECT_EQ(FindSignal(kTestSignal), nullptr);
  GSignal<int>& signal = GetSignal<int>(kTestSignal);
  EXPECT_EQ(signal.GetID(), kTestSignal);
  EXPECT_EQ(FindSignal(kTestSignal), &signal);
  EXPECT_EQ(&GetSignal<int>(kTestSignal), &signal);
  EXPECT_NE(static_cast<GSignalBase*>(&GetSignal<int>(kOtherSignal)), FindSignal(kTestSignal));
}

TEST_F(GSignalTest, ReceiversMayChangeTheListDuringAnEmission) {
  // Receivers a, b, c are subscribed in that order; d is not. The action runs on b's first delivery, during
  // the emission of 1; then 2 is emitted.
  struct Case {
    const char* what;
    std::function<void(Recorder& b, Recorder& a, Recorder& d)> action;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"b unsubscribes itself",
       [](Recorder& b, Recorder&, Recorder&) { b.Unsubscribe(kTestSignal); },
       {"a:1", "b:1", "c:1", "a:2", "c:2"}},
      {"b unsubscribes a, already called",
       [](Recorder&, Recorder& a, Recorder&) { a.Unsubscribe(kTestSignal); },
       {"a:1", "b:1", "c:1", "b:2", "c:2"}},
      {"b subscribes d, reached in the same walk",
       [](Recorder&, Recorder&, Recorder& d) { d.Subscribe(kTestSignal); },
       {"a:1", "b:1", "c:1", "d:1", "a:2", "b:2", "c:2", "d:2"}},
      {"b emits again on the same signal",
       [](Recorder&, Recorder&, Recorder&) { GetSignal<int>(kTestSignal).Emit(10); },
       {"a:1", "b:1", "a:10", "b:10", "c:10", "c:1", "a:2", "b:2", "c:2"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    Recorder a("a", log), b("b", log), cc("c", log), d("d", log);
    for (Recorder* r : {&a, &b, &cc}) r->Subscribe(kTestSignal);
    b.fAction = [&](Recorder& self) { c.action(self, a, d); };
    GetSignal<int>(kTestSignal).Emit(1);
    GetSignal<int>(kTestSignal).Emit(2);
    EXPECT_EQ(log, c.expected) << c.what;
  }
}

TEST_F(GSignalTest, AReceiverDestroyedDuringTheEmissionIsSkipped) {
  std::vector<std::string> log;
  Recorder a("a", log);
  auto b = std::make_unique<Recorder>("b", log);
  auto c = std::make_unique<Recorder>("c", log);
  a.Subscribe(kTestSignal);
  b->Subscribe(kTestSignal);
  c->Subscribe(kTestSignal);
  a.fAction = [&](Recorder&) { b.reset(); };
  GetSignal<int>(kTestSignal).Emit(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "c:1"}));
}

TEST_F(GSignalTest, SubscribingTwiceDeliversTwice) {
  std::vector<std::string> log;
  Recorder r("r", log);
  r.Unsubscribe(kTestSignal);  // never subscribed: no effect
  r.Subscribe(kTestSignal);
  r.Subscribe(kTestSignal);
  GetSignal<int>(kTestSignal).Emit(1);
  r.Unsubscribe(kTestSignal);
  EXPECT_TRUE(r.IsSubscribed(kTestSignal));
  GetSignal<int>(kTestSignal).Emit(2);
  r.Unsubscribe(kTestSignal);
  EXPECT_FALSE(r.IsSubscribed(kTestSignal));
  GetSignal<int>(kTestSignal).Emit(3);
  EXPECT_EQ(log, (std::vector<std::string>{"r:1", "r:1", "r:2"}));
}

TEST_F(GSignalTest, ADestroyedReceiverLeavesEverySignal) {
  std::vector<std::string> log;
  Recorder stays("stays", log);
  stays.Subscribe(kTestSignal);
  stays.Subscribe(kOtherSignal);
  {
    Recorder gone("gone", log);
    gone.Subscribe(kTestSignal);
    gone.Subscribe(kOtherSignal);
    gone.Subscribe(kTestSignal);
  }
  GetSignal<int>(kTestSignal).Emit(1);
  GetSignal<int>(kOtherSignal).Emit(2);
  EXPECT_EQ(log, (std::vector<std::string>{"stays:1", "stays:2"}));
}

TEST_F(GSignalTest, AnExceptionFromAReceiverEndsTheEmission) {
  std::vector<std::string> log;
  Recorder a("a", log), thrower("thrower", log), c("c", log);
  for (Recorder* r : {&a, &thrower, &c}) r->Subscribe(kTestSignal);
  thrower.fAction = [](Recorder&) { throw 42; };
  EXPECT_THROW(GetSignal<int>(kTestSignal).Emit(1), int);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "thrower:1"}));

  // The lock is free for another thread and the walk's iterator is gone from the list.
  std::thread([] { GetSignal<int>(kTestSignal).Emit(2); }).join();
  a.Unsubscribe(kTestSignal);
  GetSignal<int>(kTestSignal).Emit(3);
  EXPECT_EQ(log,
            (std::vector<std::string>{"a:1", "thrower:1", "a:2", "thrower:2", "c:2", "thrower:3", "c:3"}));
}

TEST_F(GSignalTest, DelayedReceiversGetACopyFromThePendingQueue) {
  std::vector<std::string> log;
  Recorder now("now", log), later("later", log);
  now.Subscribe(kTestSignal);
  later.SubscribeDelayed(kTestSignal);
  EXPECT_FALSE(later.IsSubscribed(kTestSignal));

  GetSignal<int>(kTestSignal).Emit(1);
  GetSignal<int>(kTestSignal).Emit(2);
  EXPECT_EQ(log, (std::vector<std::string>{"now:1", "now:2"}));
  DeliverDelayedMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"now:1", "now:2", "later:1", "later:2"}));
  DeliverDelayedMessages();  // nothing left
  EXPECT_EQ(log.size(), 4u);

  later.UnsubscribeDelayed(kTestSignal);
  GetSignal<int>(kTestSignal).Emit(3);
  DeliverDelayedMessages();
  EXPECT_EQ(log.back(), "now:3");
}

TEST_F(GSignalTest, AMessagePostedDuringDeliveryWaitsForTheNextRound) {
  std::vector<std::string> log;
  Recorder later("later", log);
  later.SubscribeDelayed(kTestSignal);
  later.fAction = [](Recorder&) { GetSignal<int>(kTestSignal).Emit(2); };
  GetSignal<int>(kTestSignal).Emit(1);
  DeliverDelayedMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"later:1"}));
  DeliverDelayedMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"later:1", "later:2"}));
}

// A message that counts its live copies.
struct CountedMessage {
  static int live;
  CountedMessage() { ++live; }
  CountedMessage(const CountedMessage&) { ++live; }
  ~CountedMessage() { --live; }
};
int CountedMessage::live = 0;

class CountedReceiver : public GReceiver<CountedMessage> {
 public:
  void Receive(uint32_t, const CountedMessage&) override { ++fCount; }
  int fCount = 0;
};

TEST_F(GSignalTest, ShutDownDeletesPendingMessagesUndelivered) {
  CountedReceiver later;
  later.SubscribeDelayed(kTestSignal);
  GetSignal<CountedMessage>(kTestSignal).Emit(CountedMessage());
  EXPECT_EQ(CountedMessage::live, 1);  // the queued copy

  GTerminateFramework();
  EXPECT_EQ(CountedMessage::live, 0);
  EXPECT_EQ(FindSignal(kTestSignal), nullptr);
  DeliverDelayedMessages();
  EXPECT_EQ(later.fCount, 0);
  // Without a queue nothing is kept; the receiver, outliving its signal, is destroyed safely.
  GetSignal<CountedMessage>(kTestSignal).Emit(CountedMessage());
  EXPECT_EQ(CountedMessage::live, 0);
  ASSERT_TRUE(GInitializeFramework());
}

// Answers the low-memory warning, giving memory back when told to.
class LowMemoryReceiver : public GReceiver<GLowMemoryMessage> {
 public:
  explicit LowMemoryReceiver(bool releases) : fReleases(releases) { Subscribe(kLowMemorySignal); }
  void Receive(uint32_t, const GLowMemoryMessage& message) override {
    ++fCount;
    if (fReleases) message.ReportReleased();
  }
  bool fReleases;
  int fCount = 0;
};

TEST_F(GSignalTest, TheAllocatorsLowMemoryWarningIsSignal102) {
  const std::new_handler outOfMemory = std::get_new_handler();
  ASSERT_NE(outOfMemory, nullptr);
  {
    LowMemoryReceiver releasing(true);
    EXPECT_NO_THROW(outOfMemory());  // memory was released: the allocation is retried
    EXPECT_EQ(releasing.fCount, 1);
  }
  {
    LowMemoryReceiver keeping(false);
    EXPECT_THROW(outOfMemory(), std::bad_alloc);
    EXPECT_EQ(keeping.fCount, 1);
  }
  LowMemoryReceiver late(true);
  GTerminateFramework();
  EXPECT_THROW(outOfMemory(), std::bad_alloc);  // no longer routed to the signal
  EXPECT_EQ(late.fCount, 0);
  ASSERT_TRUE(GInitializeFramework());
}

// Counts deliveries; runs only under the signal's lock, so a plain counter is enough.
class Counter : public GReceiver<int> {
 public:
  void Receive(uint32_t, const int&) override { ++fCount; }
  int fCount = 0;
};

TEST_F(GSignalTest, SeveralThreadsEmitSubscribeAndUnsubscribe) {
  constexpr int kThreads = 8;
  constexpr int kEmissions = 2000;
  Counter first, second;
  first.Subscribe(kTestSignal);
  second.Subscribe(kTestSignal);

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < kEmissions; ++i) GetSignal<int>(kTestSignal).Emit(i);
    });
  }
  // Meanwhile receivers come and go on other threads, on the emitted signal and on new ones.
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kEmissions; ++i) {
        Counter passing;
        passing.Subscribe(kTestSignal);
        passing.Subscribe(static_cast<uint32_t>(10000 + t * 100 + i % 50));
        // Before its destruction begins, since the emitting threads may be delivering to it.
        passing.Unsubscribe(kTestSignal);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(first.fCount, kThreads * kEmissions);
  EXPECT_EQ(second.fCount, kThreads * kEmissions);
}

// On every delivery subscribes another receiver to a second signal and unsubscribes it again, as a handler
// that re-enters Subscribe and Unsubscribe does.
class Resubscriber : public GReceiver<int> {
 public:
  explicit Resubscriber(GReceiver<int>& other) : fOther(other) {}
  void Receive(uint32_t, const int&) override {
    fOther.Subscribe(kOtherSignal);
    fOther.Unsubscribe(kOtherSignal);
  }

 private:
  GReceiver<int>& fOther;
};

// One thread emits while a handler subscribes and unsubscribes a receiver, which takes that receiver's lock
// under the signal's; another thread subscribes and unsubscribes the same receiver on the emitted signal.
// The threads run in a child process under a watchdog, which ends it if they deadlock.
TEST_F(GSignalTest, AHandlerSubscribingWhileAnotherThreadSubscribesDoesNotDeadlock) {
  constexpr int kRounds = 50000;
  EXPECT_EXIT(
      {
        const Watchdog watchdog("the threads subscribing and emitting", std::chrono::seconds(30));
        Counter other;
        Resubscriber resubscriber(other);
        resubscriber.Subscribe(kTestSignal);
        std::atomic<int> started{0};
        const auto startTogether = [&started] {
          ++started;
          while (started < 2) std::this_thread::yield();
        };
        std::thread emitter([&startTogether] {
          startTogether();
          for (int i = 0; i < kRounds; ++i) GetSignal<int>(kTestSignal).Emit(i);
        });
        std::thread subscriber([&startTogether, &other] {
          startTogether();
          for (int i = 0; i < kRounds; ++i) {
            other.Subscribe(kTestSignal);
            other.Unsubscribe(kTestSignal);
          }
        });
        emitter.join();
        subscriber.join();
        std::_Exit(other.IsSubscribed(kTestSignal) || other.IsSubscribed(kOtherSignal) ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(GSignalTest, ThreadsRequestingANewIdGetOneSignal) {
  constexpr int kThreads = 8;
  std::vector<GSignal<int>*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&seen, t] { seen[t] = &GetSignal<int>(kOtherSignal); });
  }
  for (std::thread& thread : threads) thread.join();
  for (GSignal<int>* signal : seen) EXPECT_EQ(signal, seen[0]);
}

}  // namespace
