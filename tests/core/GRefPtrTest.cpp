#include <gtest/gtest.h>

#include <utility>

#include "core/memory/GRefPtr.h"
#include "core/memory/GThreadSafeRefCount.h"

namespace {

// A counted object that records its destruction and, when it is watched, what the watching pointer showed
// while the object was being destroyed.
class Counted : public GThreadSafeRefCount {
 public:
  struct Record {
    bool destroyed = false;
    const GRefPtr<Counted>* watcher = nullptr;
    Counted* seenByWatcher = nullptr;
  };

  explicit Counted(Record& record) : fRecord(record) {}
  ~Counted() override {
    fRecord.destroyed = true;
    if (fRecord.watcher != nullptr) fRecord.seenByWatcher = fRecord.watcher->get();
  }

 private:
  Record& fRecord;
};

using CountedPtr = GRefPtr<Counted>;

TEST(GRefPtrTest, AddRefTakesAReferenceAndAdoptTakesOverTheCallersOne) {
  Counted::Record record;
  auto* object = new Counted(record);
  {
    CountedPtr shared(object, kAddRef);
    EXPECT_EQ(object->GetRefCount(), 1u);
    object->AddRef();  // the caller's reference, handed over below
    CountedPtr adopted(object, kAdoptRef);
    EXPECT_EQ(object->GetRefCount(), 2u);
  }
  EXPECT_TRUE(record.destroyed);

  const CountedPtr empty(nullptr, kAddRef);
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.get(), nullptr);
}

TEST(GRefPtrTest, CopiesAddAReferenceAndMovesHandItOn) {
  Counted::Record record;
  auto* object = new Counted(record);
  CountedPtr first(object, kAddRef);
  CountedPtr copy(first);
  EXPECT_EQ(object->GetRefCount(), 2u);

  CountedPtr moved(std::move(first));
  EXPECT_EQ(object->GetRefCount(), 2u);
  EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): a moved-from pointer is empty

  CountedPtr assigned;
  assigned = copy;
  EXPECT_EQ(object->GetRefCount(), 3u);
  CountedPtr moveAssigned;
  moveAssigned = std::move(assigned);
  EXPECT_EQ(object->GetRefCount(), 3u);
  EXPECT_FALSE(assigned);  // NOLINT(bugprone-use-after-move)

  // Assigning a pointer to the same object changes nothing.
  moved = copy;
  EXPECT_EQ(object->GetRefCount(), 3u);

  copy.reset();
  moved.reset();
  EXPECT_EQ(object->GetRefCount(), 1u);
  EXPECT_FALSE(record.destroyed);
  moveAssigned = CountedPtr();
  EXPECT_TRUE(record.destroyed);
}

TEST(GRefPtrTest, SelfAssignmentKeepsTheObjectAndItsCount) {
  Counted::Record record;
  auto* object = new Counted(record);
  CountedPtr pointer(object, kAddRef);
  CountedPtr& self = pointer;  // through a reference, as code meets it

  pointer = self;
  EXPECT_EQ(pointer.get(), object);
  EXPECT_EQ(object->GetRefCount(), 1u);
  pointer = std::move(self);
  EXPECT_EQ(pointer.get(), object);
  EXPECT_EQ(object->GetRefCount(), 1u);
  pointer.reset(object, kAddRef);
  EXPECT_EQ(object->GetRefCount(), 1u);
  pointer.swap(self);
  EXPECT_EQ(object->GetRefCount(), 1u);
  EXPECT_FALSE(record.destroyed);
}

// Whatever replaces the object, the pointer shows the replacement before the old object goes, so that code
// run by the old object's destructor never reaches it through the pointer.
TEST(GRefPtrTest, ThePointerLetsGoBeforeTheObjectIsDestroyed) {
  Counted::Record oldRecord;
  Counted::Record newRecord;
  auto* replacement = new Counted(newRecord);
  CountedPtr keeper(replacement, kAddRef);

  const struct {
    const char* what;
    void (*replace)(CountedPtr& pointer, const CountedPtr& keeper);
    bool showsReplacement;
  } cases[] = {
      {"reset", [](CountedPtr& pointer, const CountedPtr&) { pointer.reset(); }, false},
      {"reset to another object",
       [](CountedPtr& pointer, const CountedPtr& keeper) { pointer.reset(keeper.get(), kAddRef); }, true},
      {"copy assignment", [](CountedPtr& pointer, const CountedPtr& keeper) { pointer = keeper; }, true},
      {"move assignment", [](CountedPtr& pointer, const CountedPtr& keeper) { pointer = CountedPtr(keeper); },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    oldRecord = Counted::Record();
    CountedPtr pointer(new Counted(oldRecord), kAddRef);
    oldRecord.watcher = &pointer;
    c.replace(pointer, keeper);
    EXPECT_TRUE(oldRecord.destroyed);
    EXPECT_EQ(oldRecord.seenByWatcher, c.showsReplacement ? replacement : nullptr);
    EXPECT_EQ(pointer.get(), c.showsReplacement ? replacement : nullptr);
  }
  EXPECT_FALSE(newRecord.destroyed);
}

TEST(GRefPtrTest, ActsAsThePointerItHolds) {
  Counted::Record record;
  auto* object = new Counted(record);
  const CountedPtr pointer(object, kAddRef);
  const CountedPtr other(pointer);
  const CountedPtr empty;

  EXPECT_TRUE(pointer);
  EXPECT_FALSE(empty);
  EXPECT_EQ(&*pointer, object);
  EXPECT_EQ(pointer->GetRefCount(), 2u);
  EXPECT_TRUE(pointer == object && object == pointer && pointer == other);
  EXPECT_TRUE(empty == nullptr && empty != pointer && pointer != nullptr && nullptr != pointer);
}

}  // namespace
