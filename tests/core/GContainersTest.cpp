#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/memory/GArray.h"
#include "core/memory/GHashTable.h"
#include "core/text/GString.h"
#include "tests/support/FrameworkFixture.h"

namespace {

using IntArray = GArray<int>;
using Direction = IntArray::Direction;

// An element that counts the live instances, so that tests see every construction matched by a destruction.
struct Tracked {
  static int sLive;
  explicit Tracked(std::string text) : fText(std::move(text)) { ++sLive; }
  Tracked(const Tracked& other) : fText(other.fText) { ++sLive; }
  Tracked(Tracked&& other) noexcept : fText(std::move(other.fText)) { ++sLive; }
  Tracked& operator=(const Tracked&) = default;
  Tracked& operator=(Tracked&&) = default;
  ~Tracked() { --sLive; }
  bool operator==(const Tracked& other) const { return fText == other.fText; }
  std::string fText;
};
int Tracked::sLive = 0;

IntArray MakeIntArray(int count) {
  IntArray array;
  for (int i = 0; i < count; ++i) array.Append(i);
  return array;
}

std::vector<int> Rest(IntArray::Iterator& it) {
  std::vector<int> values;
  while (int* value = it.Next()) values.push_back(*value);
  return values;
}

TEST(GArrayTest, CapacityDoublesFromTwo) {
  const struct {
    int count;
    int32_t capacity;
  } kCases[] = {{0, 0}, {1, 2}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}};
  for (const auto& c : kCases) {
    EXPECT_EQ(MakeIntArray(c.count).GetCapacity(), c.capacity) << c.count << " elements";
  }
}

TEST(GArrayTest, OwnsItsElements) {
  {
    GArray<Tracked> array;
    for (const char* text : {"b", "d"}) array.Append(Tracked(text));
    array.Insert(0, Tracked("a"));
    array.Insert(2, Tracked("c"));
    // An element of the array itself survives the move of the storage when the array grows.
    array.Append(array[0]);
    ASSERT_EQ(array.GetCount(), 5);
    EXPECT_EQ(array.GetCapacity(), 8);
    const char* kExpected[] = {"a", "b", "c", "d", "a"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(array[i].fText, kExpected[i]);
    EXPECT_EQ(Tracked::sLive, 5);

    array.Remove(1);
    EXPECT_EQ(array[1].fText, "c");
    EXPECT_EQ(Tracked::sLive, 4);
    EXPECT_EQ(array.Find(Tracked("a")), 0);
    EXPECT_EQ(array.Find(Tracked("b")), -1);

    GArray<Tracked> copy(array);
    copy[0].fText = "changed";
    EXPECT_EQ(array[0].fText, "a");
    EXPECT_EQ(Tracked::sLive, 8);
    copy = array;
    EXPECT_EQ(copy[0].fText, "a");
    array.RemoveAll();
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_EQ(Tracked::sLive, 4);
  }
  EXPECT_EQ(Tracked::sLive, 0);
}

// A change to the array while a walk stands somewhere in it.
struct Change {
  enum Kind { kInsert, kRemove, kRemoveAll } kind;
  int32_t index;
};

struct WalkCase {
  const char* name;
  Direction direction;
  int steps;  // Next calls before the changes
  std::vector<Change> changes;
  int current;  // the value Current() shows after the changes; -1 for none
  std::vector<int> rest;
};

// Every case walks {0, 1, 2, 3, 4}; insertions insert the value 100.
// clang-format off
const WalkCase kWalkCases[] = {
    {"insert before", Direction::kForward, 3, {{Change::kInsert, 1}}, 2, {3, 4}},
    {"insert at the position", Direction::kForward, 3, {{Change::kInsert, 2}}, 2, {3, 4}},
    {"insert after", Direction::kForward, 3, {{Change::kInsert, 3}}, 2, {100, 3, 4}},
    {"remove current", Direction::kForward, 3, {{Change::kRemove, 2}}, -1, {3, 4}},
    {"remove before", Direction::kForward, 3, {{Change::kRemove, 0}}, 2, {3, 4}},
    {"remove next", Direction::kForward, 3, {{Change::kRemove, 3}}, 2, {4}},
    {"remove current and follower", Direction::kForward, 3, {{Change::kRemove, 2}, {Change::kRemove, 2}}, -1,
     {4}},
    {"remove current, insert in its place", Direction::kForward, 3,
     {{Change::kRemove, 2}, {Change::kInsert, 2}}, -1, {100, 3, 4}},
    {"remove last while on it, append", Direction::kForward, 5, {{Change::kRemove, 4}, {Change::kInsert, 4}},
     -1, {100}},
    {"append while on the last", Direction::kForward, 5, {{Change::kInsert, 5}}, 4, {100}},
    {"append after the end", Direction::kForward, 6, {{Change::kInsert, 5}}, -1, {}},
    {"insert in front before the start", Direction::kForward, 0, {{Change::kInsert, 0}}, -1,
     {100, 0, 1, 2, 3, 4}},
    {"remove all, append", Direction::kForward, 3, {{Change::kRemoveAll, 0}, {Change::kInsert, 0}}, -1,
     {100}},
    {"backward insert at the position", Direction::kBackward, 3, {{Change::kInsert, 2}}, 2, {100, 1, 0}},
    {"backward insert behind", Direction::kBackward, 3, {{Change::kInsert, 3}}, 2, {1, 0}},
    {"backward remove current", Direction::kBackward, 3, {{Change::kRemove, 2}}, -1, {1, 0}},
    {"backward remove next", Direction::kBackward, 3, {{Change::kRemove, 1}}, 2, {0}},
    {"backward remove behind", Direction::kBackward, 3, {{Change::kRemove, 3}}, 2, {1, 0}},
    {"backward remove current and follower", Direction::kBackward, 3,
     {{Change::kRemove, 2}, {Change::kRemove, 1}}, -1, {0}},
    {"backward remove current, insert in its place", Direction::kBackward, 3,
     {{Change::kRemove, 2}, {Change::kInsert, 2}}, -1, {100, 1, 0}},
    {"backward remove first while on it", Direction::kBackward, 5, {{Change::kRemove, 0}}, -1, {}},
    {"backward append before the start", Direction::kBackward, 0, {{Change::kInsert, 5}}, -1,
     {100, 4, 3, 2, 1, 0}},
    {"backward remove all, append", Direction::kBackward, 3, {{Change::kRemoveAll, 0}, {Change::kInsert, 0}},
     -1, {100}},
};
// clang-format on

TEST(GArrayTest, WalksSurviveChanges) {
  for (const WalkCase& c : kWalkCases) {
    SCOPED_TRACE(c.name);
    IntArray array = MakeIntArray(5);
    IntArray::Iterator it(array, c.direction);
    for (int i = 0; i < c.steps; ++i) it.Next();
    for (const Change& change : c.changes) {
      switch (change.kind) {
        case Change::kInsert:
          array.Insert(change.index, 100);
          break;
        case Change::kRemove:
          array.Remove(change.index);
          break;
        case Change::kRemoveAll:
          array.RemoveAll();
          break;
      }
    }
    EXPECT_EQ(it.Current() ? *it.Current() : -1, c.current);
    EXPECT_EQ(Rest(it), c.rest);
  }
}

// The way signal delivery uses a walk: each visited element may remove itself or others and add new ones,
// while a nested walk runs over the same array.
TEST(GArrayTest, NestedWalksWhileElementsRemoveThemselves) {
  IntArray array = MakeIntArray(6);
  std::vector<int> outerVisits;
  std::vector<int> innerVisits;
  IntArray::Iterator outer(array);
  while (int* value = outer.Next()) {
    const int visited = *value;
    outerVisits.push_back(visited);
    if (visited == 1) {
      array.Remove(array.Find(1));  // removes itself
      array.Remove(array.Find(3));  // and one further on
      array.Append(6);
    }
    if (visited == 4) {
      IntArray::Iterator inner(array, Direction::kBackward);
      while (int* innerValue = inner.Next()) {
        innerVisits.push_back(*innerValue);
        if (*innerValue == 5) array.Remove(array.Find(4));  // the element the outer walk stands on
      }
    }
  }
  EXPECT_EQ(outerVisits, (std::vector<int>{0, 1, 2, 4, 5, 6}));
  EXPECT_EQ(innerVisits, (std::vector<int>{6, 5, 2, 0}));
}

TEST(GArrayTest, IteratorsUnregisterInAnyOrder) {
  IntArray array = MakeIntArray(3);
  auto first = std::make_unique<IntArray::Iterator>(array);
  auto middle = std::make_unique<IntArray::Iterator>(array);
  IntArray::Iterator last(array, Direction::kBackward);
  middle.reset();
  first.reset();
  array.Remove(2);
  EXPECT_EQ(Rest(last), (std::vector<int>{1, 0}));
}

TEST(GArrayTest, DestroyedArrayDetachesItsIterators) {
  auto array = std::make_unique<IntArray>(MakeIntArray(3));
  IntArray::Iterator forward(*array);
  IntArray::Iterator backward(*array, Direction::kBackward);
  ASSERT_NE(forward.Next(), nullptr);
  array.reset();
  EXPECT_EQ(forward.Current(), nullptr);
  EXPECT_EQ(forward.Next(), nullptr);
  EXPECT_EQ(backward.Next(), nullptr);
}

TEST(GArrayTest, CopyTakesElementsNotIterators) {
  IntArray array = MakeIntArray(3);
  IntArray::Iterator it(array);
  it.Next();
  IntArray copy(array);
  copy.Remove(0);
  copy.Insert(0, 7);
  IntArray assigned;
  assigned = array;
  assigned.RemoveAll();
  EXPECT_EQ(*it.Current(), 0);
  EXPECT_EQ(Rest(it), (std::vector<int>{1, 2}));
}

TEST(GHashTableTest, CapacityForWantedSize) {
  const struct {
    int64_t wanted;
    int32_t capacity;
  } kCases[] = {{-3, 7},
                {0, 7},
                {5, 7},
                {6, 13},
                {9, 13},
                {10, 23},
                {14, 23},
                {32, 67},
                {100, 173},
                {4209912, 5613217},
                {4209913, 11226434},
                {8419826, 22452868},
                {1000000000, 1436983552}};
  for (const auto& c : kCases) EXPECT_EQ(GHashTableCapacityFor(c.wanted), c.capacity) << c.wanted;
  EXPECT_THROW(GHashTableCapacityFor(int64_t{INT32_MAX}), std::bad_alloc);
}

TEST(GHashTableTest, GrowsWhenThreeQuartersFull) {
  // After the n-th new key the capacity is the first one whose count bound lies above n.
  const struct {
    int32_t lastCount;
    int32_t capacity;
  } kSteps[] = {{4, 7}, {16, 23}, {49, 67}, {196, 263}};
  GHashTable<uint32_t, uint32_t> table;
  uint32_t key = 0;
  for (const auto& step : kSteps) {
    for (; static_cast<int32_t>(key) < step.lastCount; ++key) {
      table.Set(key, key * 10);
      table.Set(key, key * 10 + 1);  // replacing adds nothing
      EXPECT_EQ(table.GetCapacity(), step.capacity) << "after " << key + 1 << " keys";
    }
  }
  EXPECT_EQ(table.GetCount(), 196);
  table.Set(key, 0);
  EXPECT_EQ(table.GetCapacity(), GHashTableCapacityFor(2 * 263));
  for (uint32_t k = 0; k < key; ++k) {
    ASSERT_NE(table.Lookup(k), nullptr) << k;
    EXPECT_EQ(*table.Lookup(k), k * 10 + 1);
  }
}

std::vector<uint32_t> KeysInSlotOrder(const GHashTable<uint32_t, int>& table) {
  std::vector<uint32_t> keys;
  for (const auto& entry : table) keys.push_back(entry.GetKey());
  return keys;
}

TEST(GHashTableTest, IteratesInSlotOrder) {
  GHashTable<uint32_t, int> table;  // capacity 7
  for (uint32_t key : {3u, 10u, 1u, 17u}) table.Set(key, 0);
  // 10 and 17 share the home of 3 and follow it.
  EXPECT_EQ(KeysInSlotOrder(table), (std::vector<uint32_t>{1, 3, 10, 17}));
  // Removing 3 moves its followers up into the free slot.
  EXPECT_TRUE(table.Remove(3));
  EXPECT_EQ(KeysInSlotOrder(table), (std::vector<uint32_t>{1, 10, 17}));
  table.Set(24, 0);
  EXPECT_EQ(KeysInSlotOrder(table), (std::vector<uint32_t>{1, 10, 17, 24}));
}

// Sends keys of one hundred to one home, so that probe runs of several homes meet and interleave.
struct HundredsHash {
  static uint32_t Hash(uint32_t key) { return key / 100; }
};

TEST(GHashTableTest, RemovalInsideProbeRunsKeepsTheOthers) {
  // Capacity 41: homes 0, 1 and 40, whose run wraps around into slot 0.
  GHashTable<uint32_t, uint32_t, HundredsHash> table(20);
  ASSERT_EQ(table.GetCapacity(), 41);
  const uint32_t kKeys[] = {4000, 0, 4001, 100, 1, 4002, 2, 101, 3, 4003};
  for (uint32_t key : kKeys) table.Set(key, key + 1);
  for (uint32_t removed : kKeys) {
    SCOPED_TRACE(removed);
    GHashTable<uint32_t, uint32_t, HundredsHash> copy(table);
    EXPECT_TRUE(copy.Remove(removed));
    EXPECT_FALSE(copy.Remove(removed));
    EXPECT_EQ(copy.Lookup(removed), nullptr);
    EXPECT_EQ(copy.GetCount(), 9);
    int32_t iterated = 0;
    for (const auto& entry : copy) {
      EXPECT_NE(entry.GetKey(), removed);
      ++iterated;
    }
    EXPECT_EQ(iterated, 9);
    for (uint32_t key : kKeys) {
      if (key == removed) continue;
      const uint32_t* value = copy.Lookup(key);
      ASSERT_NE(value, nullptr) << key;
      EXPECT_EQ(*value, key + 1);
    }
  }
}

// A hash that can be changed under the stored keys, as a key whose hash is not stable would do.
struct ShiftedHash {
  static uint32_t sShift;
  static uint32_t Hash(uint32_t key) { return key + sShift; }
};
uint32_t ShiftedHash::sShift = 0;

TEST(GHashTableTest, LookupStopsAfterAFullTurn) {
  GHashTable<uint32_t, int, ShiftedHash> table;  // capacity 7
  for (uint32_t key : {0u, 7u, 14u}) table.Set(key, 1);
  // Home 0 still counts three entries, but none of the stored keys has that home any more.
  ShiftedHash::sShift = 1;
  EXPECT_EQ(table.Lookup(6), nullptr);
  ShiftedHash::sShift = 0;
  EXPECT_NE(table.Lookup(14), nullptr);
}

// Five homes only, so that runs are long and removals re-place entries across homes.
struct FiveHomesHash {
  static uint32_t Hash(uint32_t key) { return key % 5; }
};

template <typename Traits>
void CrossCheckWithStandardMap(uint32_t seed) {
  std::mt19937 random(seed);
  GHashTable<uint32_t, std::string, Traits> table;
  std::unordered_map<uint32_t, std::string> model;
  auto expectSame = [&] {
    ASSERT_EQ(table.GetCount(), static_cast<int32_t>(model.size()));
    std::map<uint32_t, std::string> iterated;
    for (const auto& entry : table) iterated.emplace(entry.GetKey(), entry.GetValue());
    ASSERT_EQ(iterated, (std::map<uint32_t, std::string>(model.begin(), model.end())));
  };
  for (int op = 1; op <= 40000; ++op) {
    const uint32_t key = random() % 400;
    const uint32_t choice = random() % 10;
    if (choice < 5) {
      const std::string value = std::to_string(random());
      table.Set(key, value);
      model[key] = value;
    } else if (choice < 8) {
      ASSERT_EQ(table.Remove(key), model.erase(key) == 1) << "op " << op;
    } else {
      const std::string* value = table.Lookup(key);
      auto found = model.find(key);
      ASSERT_EQ(value != nullptr, found != model.end()) << "op " << op;
      if (value) {
        ASSERT_EQ(*value, found->second);
      }
    }
    if (op % 1000 == 0) expectSame();
    if (op % 15000 == 0) {
      table.RemoveAll();
      model.clear();
      expectSame();
    }
  }
  const GHashTable<uint32_t, std::string, Traits> copy(table);
  for (const auto& [key, value] : model) {
    const std::string* found = copy.Lookup(key);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, value);
  }
}

TEST(GHashTableTest, AgreesWithStandardMap) {
  CrossCheckWithStandardMap<GHashTraits<uint32_t>>(20240501);
  CrossCheckWithStandardMap<FiveHomesHash>(7);
}

using GStringContainersTest = FrameworkTest;

TEST_F(GStringContainersTest, EqualTextInOtherEncodingsFindsTheSameEntry) {
  GHashTable<GString, GString> table;
  const GString ascii("Zozuriror");
  GString unicode(ascii);
  unicode.MakeUnicode();
  ASSERT_NE(unicode.GetEncoding(), ascii.GetEncoding());
  EXPECT_EQ(ascii.Hash(), unicode.Hash());

  table.Set(ascii, GString("first"));
  table.Set(unicode, GString("second"));
  EXPECT_EQ(table.GetCount(), 1);
  const GString* value = table.Lookup(ascii);
  ASSERT_NE(value, nullptr);
  EXPECT_TRUE(*value == GString("second"));
  EXPECT_TRUE(table.Remove(unicode));
  EXPECT_TRUE(table.IsEmpty());
}

TEST_F(GStringContainersTest, ArrayHoldsStrings) {
  GArray<GString> array;
  for (const char* text : {"one", "two", "three"}) array.Insert(0, GString(text));
  array.Remove(1);
  GArray<GString> copy = array;
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_TRUE(copy[0] == GString("three"));
  EXPECT_TRUE(copy[1] == GString("one"));
}

}  // namespace
