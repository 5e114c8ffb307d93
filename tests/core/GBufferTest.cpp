#include "core/text/GBuffer.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"

namespace {

std::string Text(const GBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}

GBuffer Units(std::initializer_list<uint16_t> units) {
  GBuffer buffer;
  for (uint16_t unit : units) buffer.AppendUnit(unit);
  return buffer;
}

TEST(GBufferCapacity, FollowsTheGrowthRules) {
  const GBuffer fromText("ab");
  EXPECT_EQ(fromText.GetSize(), 2);
  EXPECT_EQ(fromText.GetCapacity(), 4);
  EXPECT_TRUE(fromText.IsOwner());

  GBuffer assigned;
  assigned.Assign("xyz", 3);
  EXPECT_EQ(assigned.GetCapacity(), 5);  // exactly what is needed, no minimum

  GBuffer appended;
  appended.Append("xyz", 3);
  EXPECT_EQ(appended.GetCapacity(), 8);  // minimum growth
  appended.Append("0123456789", 10);     // need 15: 15 + 15 / 3
  EXPECT_EQ(appended.GetCapacity(), 20);
  EXPECT_EQ(Text(appended), "xyz0123456789");

  GBuffer reserved;
  reserved.Reserve(1);
  EXPECT_EQ(reserved.GetCapacity(), 8);
  reserved.Reserve(20);
  EXPECT_EQ(reserved.GetCapacity(), 22);
  reserved.Reserve(-5);
  EXPECT_EQ(reserved.GetCapacity(), 22);

  GBuffer bytes;
  for (int i = 0; i < 7; ++i) bytes.AppendByte('a' + i);  // 8 holds 6 bytes + 2; the 7th reserves 7 + 7/3
  EXPECT_EQ(bytes.GetCapacity(), 11);
  EXPECT_EQ(Text(bytes), "abcdefg");
}

TEST(GBufferCapacity, AssignKeepsLargeEnoughStorage) {
  GBuffer buffer;
  buffer.Assign("0123456789", 10);
  const uint8_t* storage = buffer.GetData();
  buffer.Assign("abc", 3);
  EXPECT_EQ(buffer.GetData(), storage);
  EXPECT_EQ(buffer.GetCapacity(), 12);
  buffer.Assign(buffer.GetData() + 1, 2);  // overlapping source
  EXPECT_EQ(Text(buffer), "bc");
  buffer.Assign(nullptr, 5);
  EXPECT_TRUE(buffer.IsEmpty());
  EXPECT_EQ(buffer.GetData(), storage);
}

// Address space for buffers that refer to gigabytes: it reads as zeros and no page of it is ever touched, so
// referring to it costs no memory.
class ReservedBytes {
 public:
#ifdef _WIN32
  explicit ReservedBytes(size_t size)
      : fSize(size), fData(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY)) {}
  ~ReservedBytes() {
    if (fData != kFailed) VirtualFree(fData, 0, MEM_RELEASE);
  }
  static inline void* const kFailed = nullptr;
#else
  explicit ReservedBytes(size_t size)
      : fSize(size), fData(mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}
  ~ReservedBytes() {
    if (fData != kFailed) munmap(fData, fSize);
  }
  static inline void* const kFailed = MAP_FAILED;
#endif
  ReservedBytes(const ReservedBytes&) = delete;
  ReservedBytes& operator=(const ReservedBytes&) = delete;

  bool IsValid() const { return fData != kFailed; }
  const void* GetData() const { return fData; }

 private:
  size_t fSize;
  void* fData;
};

// Capacities past the capacity field, asked for directly or reached by growth, fail before anything is
// allocated or copied, and leave the buffer as it was.
TEST(GBufferCapacity, ACapacityPastTheCapacityFieldIsAMemoryError) {
  constexpr int32_t kLargest = GBuffer::kMaximumCapacity;
  constexpr int32_t kPastGrowth = 1700000000;  // fits, but a third more does not
  constexpr int32_t kHalf = 1200000000;
  const ReservedBytes reserved(static_cast<size_t>(kLargest));
  ASSERT_TRUE(reserved.IsValid());
  const void* huge = reserved.GetData();

  struct Case {
    const char* what;
    int32_t referenced;  // 0: the buffer owns "abc"; otherwise it refers to that many reserved bytes
    std::function<void(GBuffer&)> change;
  };
  const Case cases[] = {
      {"Reserve of 2 GB", 0, [](GBuffer& b) { b.Reserve(kLargest); }},
      {"SetSize to 2 GB", 0, [](GBuffer& b) { b.SetSize(kLargest); }},
      {"Assign of 2 GB", 0, [huge](GBuffer& b) { b.Assign(huge, kLargest); }},
      {"Append growing past int32", kPastGrowth, [](GBuffer& b) { b.Append("x", 1); }},
      {"AppendByte growing past int32", kPastGrowth, [](GBuffer& b) { b.AppendByte('x'); }},
      {"AppendUnit growing past int32", kPastGrowth, [](GBuffer& b) { b.AppendUnit(0x41); }},
      {"Replace growing past int32", kPastGrowth, [](GBuffer& b) { b.Replace(1, 0, "xy", 2); }},
      {"Append of a buffer to itself", kHalf, [](GBuffer& b) { b.Append(b); }},
      {"GetCString of 2 GB of unterminated bytes", kLargest, [](GBuffer& b) { b.GetCString(); }},
  };
  for (const Case& c : cases) {
    GBuffer buffer("abc", 3);
    if (c.referenced > 0) buffer.Refer(huge, c.referenced);
    const uint8_t* data = buffer.GetData();
    const int32_t size = buffer.GetSize();
    const int32_t capacity = buffer.GetCapacity();
    const bool owner = buffer.IsOwner();
    try {
      c.change(buffer);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const GMemoryException& e) {
      EXPECT_EQ(e.GetErrorCode(), kErrorOutOfMemory) << c.what;
    }
    EXPECT_EQ(buffer.GetData(), data) << c.what;
    EXPECT_EQ(buffer.GetSize(), size) << c.what;
    EXPECT_EQ(buffer.GetCapacity(), capacity) << c.what;
    EXPECT_EQ(buffer.IsOwner(), owner) << c.what;
    if (c.referenced == 0) {
      EXPECT_EQ(Text(buffer), "abc") << c.what;
    }
  }
}

TEST(GBufferReference, CopiesShareReferencedMemoryButNotOwnedStorage) {
  static const char kLiteral[] = "literal";
  GBuffer reference;
  reference.Refer(kLiteral);
  EXPECT_FALSE(reference.IsOwner());
  EXPECT_EQ(reference.GetCapacity(), 8);

  const GBuffer copy(reference);
  EXPECT_EQ(copy.GetData(), reinterpret_cast<const uint8_t*>(kLiteral));
  EXPECT_FALSE(copy.IsOwner());

  const GBuffer owner("owned");
  const GBuffer ownerCopy(owner);
  EXPECT_NE(ownerCopy.GetData(), owner.GetData());
  EXPECT_TRUE(ownerCopy.IsOwner());

  GBuffer assigned("previous content");
  assigned = reference;
  EXPECT_EQ(assigned.GetData(), reinterpret_cast<const uint8_t*>(kLiteral));
}

TEST(GBufferReference, GetCStringCopiesOnlyUnterminatedMemory) {
  static const char kLiteral[] = "abc";
  GBuffer terminated;
  terminated.Refer(kLiteral);
  EXPECT_EQ(terminated.GetCString(), kLiteral);

  static const char kBytes[] = {'x', 'y', 'z', 'w'};
  GBuffer unterminated;
  unterminated.Refer(kBytes, 3, 3);
  const char* text = unterminated.GetCString();
  EXPECT_NE(text, kBytes);
  EXPECT_TRUE(unterminated.IsOwner());
  EXPECT_STREQ(text, "xyz");
  EXPECT_EQ(text[4], 0);

  const GBuffer empty;
  EXPECT_STREQ(empty.GetCString(), "");
}

TEST(GBufferReference, WritesNeverReachReferencedMemory) {
  static const char kLiteral[] = "a.b.c";
  GBuffer buffer;
  buffer.Refer(kLiteral, 5, 6);
  EXPECT_TRUE(buffer.ReplaceByte('.', '/'));
  EXPECT_EQ(Text(buffer), "a/b/c");
  EXPECT_STREQ(kLiteral, "a.b.c");

  GBuffer appended;
  appended.Refer(kLiteral, 1, 6);
  appended.AppendByte('!');
  EXPECT_EQ(Text(appended), "a!");
  EXPECT_STREQ(kLiteral, "a.b.c");

  GBuffer terminated;
  terminated.Refer(kLiteral, 3, 6);
  terminated.GetTerminatedData()[0] = 'Z';
  EXPECT_EQ(Text(terminated), "Z.b");
  EXPECT_STREQ(kLiteral, "a.b.c");
}

TEST(GBufferEditing, MidReplaceAndRemove) {
  const GBuffer text("hello world");
  EXPECT_EQ(Text(text.Mid(6)), "world");
  EXPECT_EQ(Text(text.Mid(6, 100)), "world");
  EXPECT_EQ(Text(text.Mid(0, 5)), "hello");
  EXPECT_TRUE(text.Mid(12).IsEmpty());
  EXPECT_TRUE(text.Mid(11).IsEmpty());

  GBuffer edited(text);
  edited.Replace(0, 5, "goodbye", 7);
  EXPECT_EQ(Text(edited), "goodbye world");
  edited.Replace(8, 5, edited.GetData(), 4);  // the new bytes come from the buffer itself
  EXPECT_EQ(Text(edited), "goodbye good");
  edited.Remove(4, 4);
  EXPECT_EQ(Text(edited), "goodgood");
  edited.Replace(8, 0, "!", 1);
  EXPECT_EQ(Text(edited), "goodgood!");
}

TEST(GBufferSearch, FindsBytesAndUnits) {
  const GBuffer empty;
  const GBuffer text("a.b.c");
  EXPECT_EQ(empty.Find(GBuffer(), 0), 0);
  EXPECT_EQ(empty.Find(GBuffer("x"), 0), -1);
  EXPECT_EQ(text.Find(GBuffer(".b"), 0), 1);
  EXPECT_EQ(text.Find(GBuffer("."), 2), 3);
  EXPECT_EQ(text.Find(GBuffer("c."), 0), -1);
  EXPECT_EQ(text.FindByte('.', 2), 3);
  EXPECT_EQ(text.FindLastByte('.', 2), 1);
  EXPECT_EQ(text.FindLastByte('.', 100), 3);
  EXPECT_EQ(text.FindLastByte('a', -1), -1);
  const uint8_t dotOrC[] = {'.', 'c'};
  EXPECT_EQ(text.FindAnyByte(dotOrC, 2, 2), 3);
  EXPECT_EQ(text.FindOtherByte(dotOrC, 2, 1), 2);

  // Unit mode never matches across unit boundaries.
  const GBuffer units = Units({0x4100, 0x0042, 0x4300, 0x0041});
  EXPECT_EQ(units.Find(Units({0x0041}), 0, true), 3);
  EXPECT_EQ(units.Find(Units({0x4300}), 0, true), 2);
  EXPECT_EQ(units.Find(Units({0x4100}), 1, true), -1);
  EXPECT_EQ(units.FindUnit(0x0042, 0), 1);
  EXPECT_EQ(units.FindLastUnit(0x4100, 3), 0);
  const uint16_t set[] = {0x4100, 0x0042};
  EXPECT_EQ(units.FindAnyUnit(set, 2, 1), 1);
  EXPECT_EQ(units.FindOtherUnit(set, 2, 0), 2);
}

TEST(GBufferSearch, ReplaceAllContinuesBehindTheReplacement) {
  struct Case {
    const char* text;
    const char* find;
    const char* with;
    const char* expected;
    bool replaced;
  };
  const Case cases[] = {
      {"aaa", "a", "aa", "aaaaaa", true},
      {"a-b-c", "-", "", "abc", true},
      {"abc", "x", "y", "abc", false},
      {"abc", "", "y", "abc", false},
      {"%%", "%", "%%", "%%%%", true},
  };
  for (const Case& c : cases) {
    GBuffer buffer(c.text);
    EXPECT_EQ(buffer.ReplaceAll(GBuffer(c.find), GBuffer(c.with)), c.replaced) << c.text;
    EXPECT_EQ(Text(buffer), c.expected) << c.text;
  }
}

TEST(GBufferValue, EqualityHashAndSwap) {
  GBuffer a("same");
  GBuffer b;
  b.Refer("same");
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_TRUE(a != GBuffer("diff"));
  // MurmurHash2, seed 0, of known inputs.
  EXPECT_EQ(GBuffer().Hash(), 0u);
  EXPECT_EQ(GBuffer("a").Hash(), 0x92685f5eu);
  EXPECT_EQ(GBuffer("abcd").Hash(), 0x26873021u);

  GBuffer owned("owned");
  GBuffer referenced;
  referenced.Refer("ref");
  owned.Swap(referenced);
  EXPECT_FALSE(owned.IsOwner());
  EXPECT_TRUE(referenced.IsOwner());
  EXPECT_EQ(Text(owned + referenced), "refowned");
}

TEST(GBufferNumbers, IntegerText) {
  GBuffer text;
  text.SetInt(-42);
  EXPECT_EQ(Text(text), "-42");
  text.SetUnsigned(4294967295u);
  EXPECT_EQ(Text(text), "4294967295");
  text.SetUInt64(18446744073709551615ull);
  EXPECT_EQ(Text(text), "18446744073709551615");
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"  12ab", 12}, {"-7", -7}, {"x1", 0}, {"", 0}, {"+3", 3}};
  for (const Case& c : cases) EXPECT_EQ(GBuffer(c.text).ToInt(), c.value) << c.text;
}

TEST(GBufferNumbers, FixedPointText) {
  struct Case {
    double value;
    int32_t digits;
    const char* expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {1234.5678, 2, "1234.57"}, {2.5, 0, "3"},        {-0.001, 2, "0"},       {1.05, 2, "1.05"},
      {3.0, 4, "3"},             {0.05, 1, "0.1"},     {-0.0, 3, "0"},         {-1.5, 1, "-1.5"},
      {0.999, 2, "1"},           {-2.25, 1, "-2.3"},   {12.0, -1, "12"},       {0.125, 40, "0.125"},
      {nan, 2, "nan"},           {-nan, 2, "-nan"},    {inf, 0, "inf"},        {-inf, 5, "-inf"},
      {1e20, 0, "100000000000000000000"},
  };
  for (const Case& c : cases) {
    GBuffer text;
    text.SetDouble(c.value, c.digits);
    EXPECT_EQ(Text(text), c.expected) << c.value << " with " << c.digits;
  }
}

TEST(GBufferNumbers, FormattedTextLosesTrailingZeros) {
  struct Case {
    double value;
    const char* format;
    const char* expected;
  } cases[] = {{2.5, "%f", "2.5"}, {3.0, "%f", "3"}, {7.0, "%02.f", "07"}, {12.0, "%04.f", "0012"}, {100, "%.0f", "100"}};
  for (const Case& c : cases) {
    GBuffer text;
    text.SetDouble(c.value, GBuffer(c.format));
    EXPECT_EQ(Text(text), c.expected) << c.format;
  }
}

TEST(GBufferNumbers, RealNumberParsing) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {{"  1", 0.0}, {"1e3x", 1000.0}, {".5", 0.5}, {"5.", 5.0}, {"-2.5E-1", -0.25}, {"+7", 7.0},
               {"1e", 1.0},  {"abc", 0.0},     {"", 0.0},   {".", 0.0}, {"-", 0.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(GBuffer(c.text).ToDouble(), c.expected) << c.text;

  EXPECT_EQ(GBuffer("INFINITY").ToDouble(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(GBuffer("-inf").ToDouble(), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(GBuffer("-nan(123)").ToDouble()));
  EXPECT_TRUE(std::isnan(GBuffer("NaN").ToDouble()));

  static const char kUnterminated[] = {'4', '2'};
  GBuffer reference;
  reference.Refer(kUnterminated, 1, 1);  // only "4" belongs to the content
  EXPECT_DOUBLE_EQ(reference.ToDouble(), 4.0);
}

}  // namespace
