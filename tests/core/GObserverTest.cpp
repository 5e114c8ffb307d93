#include "core/signals/GSubject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef GSubjectT<> Subject;

// Logs "name:code" for every update; it overrides only HandleUpdate, which the default Update calls. A
// one-shot action runs on its first update.
class Recorder : public GObserverT<> {
 public:
  Recorder(const char* name, std::vector<std::string>& log) : fName(name), fLog(log) {}

  void HandleUpdate(Subject* /*subject*/, int32_t code) override {
    fLog.push_back(fName + ":" + std::to_string(code));
    if (fAction) std::exchange(fAction, nullptr)();
  }

  std::function<void()> fAction;

 private:
  std::string fName;
  std::vector<std::string>& fLog;
};

// Observers a, b, c, d attached with priorities 5, 10, 5, 0, in that order.
struct Scene {
  Scene() {
    subject.Attach(&a, 5);
    subject.Attach(&b, 10);
    subject.Attach(&c, 5);
    subject.Attach(&d, 0);
  }
  std::vector<std::string> NotifyAndTakeLog(int32_t code) {
    subject.Notify(code);
    return std::exchange(log, {});
  }

  std::vector<std::string> log;
  Recorder a{"a", log}, b{"b", log}, c{"c", log}, d{"d", log};
  Subject subject;
};

class GObserverTest : public ::testing::Test, protected Scene {};

TEST(GObserverPriorityTest, HigherPrioritiesComeFirstAndEqualOnesKeepTheirOrder) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> reattach;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"as attached", [](Scene&) {}, {"b:1", "a:1", "c:1", "d:1"}},
      {"a again with 5 keeps its place",
       [](Scene& s) { s.subject.Attach(&s.a, 5); },
       {"b:1", "a:1", "c:1", "d:1"}},
      {"a with 7 moves, once", [](Scene& s) { s.subject.Attach(&s.a, 7); }, {"b:1", "a:1", "c:1", "d:1"}},
      {"c with 7 passes a", [](Scene& s) { s.subject.Attach(&s.c, 7); }, {"b:1", "c:1", "a:1", "d:1"}},
      {"a with 0 goes behind d", [](Scene& s) { s.subject.Attach(&s.a, 0); }, {"b:1", "c:1", "d:1", "a:1"}},
      {"a with 10 goes behind b", [](Scene& s) { s.subject.Attach(&s.a, 10); }, {"b:1", "a:1", "c:1", "d:1"}},
  };
  for (const Case& k : cases) {
    Scene scene;
    k.reattach(scene);
    EXPECT_EQ(scene.NotifyAndTakeLog(1), k.expected) << k.what;
    EXPECT_EQ(scene.subject.GetObserverCount(), 4) << k.what;
    EXPECT_EQ(scene.a.GetSubjects().GetCount(), 1) << k.what;
  }
}

TEST_F(GObserverTest, DetachingUnlinksBothSides) {
  subject.Detach(&c);
  subject.Detach(&c);  // not attached: no effect
  EXPECT_TRUE(c.GetSubjects().IsEmpty());
  EXPECT_EQ(NotifyAndTakeLog(2), (std::vector<std::string>{"b:2", "a:2", "d:2"}));
}

TEST_F(GObserverTest, ObserversMayAttachAndDetachDuringNotify) {
  Recorder late("late", log), early("early", log);
  a.fAction = [&] {
    subject.Detach(&a);          // itself: c follows
    subject.Attach(&late, 1);    // behind the walk: reached
    subject.Attach(&early, 20);  // before the walk: not reached this time
  };
  EXPECT_EQ(NotifyAndTakeLog(1), (std::vector<std::string>{"b:1", "a:1", "c:1", "late:1", "d:1"}));
  EXPECT_EQ(NotifyAndTakeLog(2), (std::vector<std::string>{"early:2", "b:2", "c:2", "late:2", "d:2"}));
}

TEST_F(GObserverTest, DestroyingASubjectUnlinksItsObservers) {
  auto second = std::make_unique<Subject>();
  second->Attach(&a, 0);
  second->Attach(&b, 0);
  second->Attach(&c, 0);
  ASSERT_EQ(a.GetSubjects().GetCount(), 2);
  second.reset();
  for (Recorder* observer : {&a, &b, &c}) {
    ASSERT_EQ(observer->GetSubjects().GetCount(), 1);
    EXPECT_EQ(observer->GetSubjects()[0], &subject);
  }
}

TEST_F(GObserverTest, DestroyingAnObserverDetachesItFromEverySubject) {
  Subject second;
  {
    Recorder gone("gone", log);
    subject.Attach(&gone, 3);
    second.Attach(&gone, 3);
  }
  EXPECT_EQ(second.GetObserverCount(), 0);
  EXPECT_EQ(NotifyAndTakeLog(1), (std::vector<std::string>{"b:1", "a:1", "c:1", "d:1"}));
}

TEST_F(GObserverTest, AnObserverMayDestroyItselfDuringNotify) {
  auto gone = std::make_unique<Recorder>("gone", log);
  subject.Attach(gone.get(), 7);
  gone->fAction = [&] { gone.reset(); };
  EXPECT_EQ(NotifyAndTakeLog(1), (std::vector<std::string>{"b:1", "gone:1", "a:1", "c:1", "d:1"}));
  EXPECT_EQ(subject.GetObserverCount(), 4);
}

}  // namespace
