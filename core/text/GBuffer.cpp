#include "core/text/GBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/errors/GException.h"
#include "core/memory/GFastAllocator.h"

namespace {

constexpr int32_t kTerminatorBytes = 2;
constexpr int32_t kMinimumGrowth = 8;
const char kEmptyText[2] = {0, 0};

// Capacities are computed in 64 bits: the largest contents plus their zero bytes, grown by a third, pass
// int32. A capacity that bits 0-30 of the capacity field cannot hold fails as an exhausted heap does, before
// anything is allocated or changed.
int32_t FittingCapacity(int64_t bytes) {
  if (bytes > GBuffer::kMaximumCapacity) throw GMemoryException();
  return static_cast<int32_t>(bytes);
}

int64_t WithGrowth(int64_t bytes) { return bytes + bytes / 3; }

// Geometric growth: one third more than needed, at least kMinimumGrowth bytes.
int32_t GrownCapacity(int64_t need) {
  return FittingCapacity(std::max<int64_t>(WithGrowth(need), kMinimumGrowth));
}

bool Overlaps(const void* p, const uint8_t* start, int32_t size) {
  const auto address = reinterpret_cast<uintptr_t>(p);
  const auto begin = reinterpret_cast<uintptr_t>(start);
  return start != nullptr && address >= begin && address < begin + static_cast<uint32_t>(size);
}

}  // namespace

GBuffer::GBuffer(const char* text) {
  if (text != nullptr) {
    const auto length = static_cast<int32_t>(std::strlen(text));
    AssignCopy(text, length, length + 1);
  }
}

GBuffer::GBuffer(const void* data, int32_t size) { AssignCopy(data, size, size); }

GBuffer::GBuffer(const GBuffer& other) {
  if (other.IsOwner()) {
    AssignCopy(other.fData, other.fSize, other.fSize);
  } else if (other.fSize > 0) {
    fData = other.fData;
    fSize = other.fSize;
    fCapacity = other.fCapacity;
  }
}

GBuffer::GBuffer(GBuffer&& other) noexcept { Swap(other); }

GBuffer::~GBuffer() { ReleaseStorage(); }

GBuffer& GBuffer::operator=(const GBuffer& other) {
  if (this == &other) return *this;
  if (other.IsOwner()) {
    AssignCopy(other.fData, other.fSize, other.fSize);
  } else if (other.fSize > 0) {
    ReleaseStorage();
    fData = other.fData;
    fSize = other.fSize;
    fCapacity = other.fCapacity;
  } else {
    fSize = 0;
  }
  return *this;
}

GBuffer& GBuffer::operator=(GBuffer&& other) noexcept {
  if (this != &other) {
    GBuffer taken;
    taken.Swap(other);
    Swap(taken);
  }
  return *this;
}

void GBuffer::ReleaseStorage() {
  if (IsOwner()) GetFastAllocator().Free(fData, GetCapacity());
  fData = nullptr;
  fSize = 0;
  fCapacity = 0;
}

void GBuffer::AssignCopy(const void* data, int32_t size, int32_t copyCount) {
  if (size <= 0 || data == nullptr) {
    fSize = 0;
    return;
  }
  const int32_t need = FittingCapacity(int64_t{size} + kTerminatorBytes);
  const auto count = static_cast<size_t>(std::min(need, copyCount));
  if (IsOwner() && GetCapacity() >= need) {
    std::memmove(fData, data, count);
  } else {
    auto* storage = static_cast<uint8_t*>(GetFastAllocator().Allocate(need));
    std::memcpy(storage, data, count);
    ReleaseStorage();
    fData = storage;
    fCapacity = static_cast<uint32_t>(need) | kOwnedBit;
  }
  fSize = size;
}

// Moves the content into new owned storage of the given capacity, keeping the first `keep` bytes.
void GBuffer::TakeStorage(int32_t capacity, int32_t keep) {
  auto* storage = static_cast<uint8_t*>(GetFastAllocator().Allocate(capacity));
  if (keep > 0) std::memcpy(storage, fData, keep);
  const int32_t size = fSize;
  ReleaseStorage();
  fData = storage;
  fSize = size;
  fCapacity = static_cast<uint32_t>(capacity) | kOwnedBit;
}

void GBuffer::Assign(const void* data, int32_t size) { AssignCopy(data, size, size); }

void GBuffer::Refer(const char* text) {
  Refer(text, text == nullptr ? 0 : static_cast<int32_t>(std::strlen(text)), kCapacityIsSizeAndTerminator);
}

void GBuffer::Refer(const void* data, int32_t size, int32_t capacity) {
  ReleaseStorage();
  if (data == nullptr || size <= 0) return;
  fData = static_cast<uint8_t*>(const_cast<void*>(data));
  fSize = size;
  const int32_t held = capacity == kCapacityIsSize                ? size
                      : capacity == kCapacityIsSizeAndTerminator ? size + 1
                                                                 : capacity;
  fCapacity = static_cast<uint32_t>(held) & ~kOwnedBit;
}

void GBuffer::Append(const void* data, int32_t size) {
  if (size <= 0 || data == nullptr) return;
  const int64_t need = int64_t{fSize} + size + kTerminatorBytes;
  if (!IsOwner() || GetCapacity() < need) {
    const int32_t capacity = GrownCapacity(need);
    auto* storage = static_cast<uint8_t*>(GetFastAllocator().Allocate(capacity));
    if (fSize > 0) std::memcpy(storage, fData, fSize);
    std::memcpy(storage + fSize, data, size);  // the source may lie in the old storage: copy before freeing
    const int32_t oldSize = fSize;
    ReleaseStorage();
    fData = storage;
    fSize = oldSize;
    fCapacity = static_cast<uint32_t>(capacity) | kOwnedBit;
  } else {
    std::memmove(fData + fSize, data, size);
  }
  fSize += size;
}

void GBuffer::Append(const GBuffer& other) { Append(other.fData, other.fSize); }

void GBuffer::AppendByte(uint8_t value) {
  const int64_t size = int64_t{fSize} + 1;
  if (!IsOwner() || size + kTerminatorBytes > GetCapacity()) ReserveContent(WithGrowth(size));
  fData[fSize++] = value;
}

void GBuffer::AppendUnit(uint16_t value) {
  const int64_t size = int64_t{fSize} + 2;
  if (!IsOwner() || size + kTerminatorBytes > GetCapacity()) ReserveContent(WithGrowth(size));
  std::memcpy(fData + fSize, &value, sizeof value);
  fSize += 2;
}

void GBuffer::Reserve(int32_t n) {
  if (n >= 0) ReserveContent(n);
}

void GBuffer::ReserveContent(int64_t n) {
  // A referenced buffer is always moved into owned storage: the caller is about to write into it.
  if (n + kTerminatorBytes > GetCapacity() || !IsOwner()) {
    const int64_t capacity = std::max<int64_t>({n + kTerminatorBytes, GetCapacity(), kMinimumGrowth});
    TakeStorage(FittingCapacity(capacity), fSize);
  }
}

void GBuffer::SetSize(int32_t n) {
  n = std::max(n, 0);
  Reserve(n);
  fSize = n;
}

const char* GBuffer::GetCString() const {
  if (fData == nullptr) return kEmptyText;
  if (!IsOwner()) {
    if (fSize == 0) return kEmptyText;
    if (GetCapacity() > fSize && fData[fSize] == 0) return reinterpret_cast<const char*>(fData);
    // Logically const: the same bytes, only moved into owned storage so that they can be terminated.
    auto* self = const_cast<GBuffer*>(this);
    self->AssignCopy(fData, fSize, std::min(GetCapacity(), fSize));
  }
  fData[fSize] = 0;
  fData[fSize + 1] = 0;
  return reinterpret_cast<const char*>(fData);
}

char* GBuffer::GetTerminatedData() {
  if (!IsOwner()) Reserve(fSize);
  fData[fSize] = 0;
  fData[fSize + 1] = 0;
  return reinterpret_cast<char*>(fData);
}

GBuffer GBuffer::Mid(int32_t pos, int32_t count) const {
  GBuffer out;
  Mid(pos, count, out);
  return out;
}

void GBuffer::Mid(int32_t pos, int32_t count, GBuffer& out) const {
  if (pos < 0 || pos > fSize) {
    out.fSize = 0;
    return;
  }
  const int32_t available = fSize - pos;
  const int32_t n = (count < 0 || count > available) ? available : count;
  out.Assign(fData + pos, n);
}

void GBuffer::Replace(int32_t pos, int32_t count, const void* data, int32_t n) {
  n = data == nullptr ? 0 : std::max(n, 0);
  const int32_t tail = fSize - pos - count;
  const int64_t newSize = int64_t{fSize} - count + n;
  const bool inPlace = IsOwner() && GetCapacity() >= newSize + kTerminatorBytes;
  const int32_t capacity = inPlace ? GetCapacity() : GrownCapacity(newSize + kTerminatorBytes);
  GBuffer sourceCopy;
  if (n > 0 && Overlaps(data, fData, fSize)) {  // the new bytes come from our own content
    sourceCopy.Assign(data, n);
    data = sourceCopy.fData;
  }
  if (inPlace) {
    if (tail > 0) std::memmove(fData + pos + n, fData + pos + count, tail);
  } else {
    auto* storage = static_cast<uint8_t*>(GetFastAllocator().Allocate(capacity));
    if (pos > 0) std::memcpy(storage, fData, pos);
    if (tail > 0) std::memcpy(storage + pos + n, fData + pos + count, tail);
    ReleaseStorage();
    fData = storage;
    fCapacity = static_cast<uint32_t>(capacity) | kOwnedBit;
  }
  if (n > 0) std::memcpy(fData + pos, data, n);
  fSize = static_cast<int32_t>(newSize);
}

void GBuffer::Replace(int32_t pos, int32_t count, const GBuffer& with) { Replace(pos, count, with.fData, with.fSize); }

void GBuffer::Remove(int32_t pos, int32_t count) { Replace(pos, count, nullptr, 0); }

int32_t GBuffer::Find(const GBuffer& pattern, int32_t from, bool units) const {
  if (pattern.IsEmpty()) return 0;
  if (IsEmpty()) return kNotFound;
  const int32_t step = units ? 2 : 1;
  const int32_t patternSize = units ? pattern.fSize & ~1 : pattern.fSize;
  if (patternSize == 0) return 0;
  const int32_t last = (units ? fSize & ~1 : fSize) - patternSize;
  for (int32_t at = std::max(from, 0) * step; at <= last; at += step) {
    if (std::memcmp(fData + at, pattern.fData, patternSize) == 0) return at / step;
  }
  return kNotFound;
}

int32_t GBuffer::FindByte(uint8_t value, int32_t from) const {
  for (int32_t i = std::max(from, 0); i < fSize; ++i) {
    if (fData[i] == value) return i;
  }
  return kNotFound;
}

int32_t GBuffer::FindUnit(uint16_t value, int32_t from) const { return FindAnyUnit(&value, 1, from); }

int32_t GBuffer::FindLastByte(uint8_t value, int32_t upTo) const {
  for (int32_t i = std::min(upTo, fSize - 1); i >= 0; --i) {
    if (fData[i] == value) return i;
  }
  return kNotFound;
}

int32_t GBuffer::FindLastUnit(uint16_t value, int32_t upTo) const {
  const uint16_t* units = Units();
  for (int32_t i = std::min(upTo, UnitCount() - 1); i >= 0; --i) {
    if (units[i] == value) return i;
  }
  return kNotFound;
}

int32_t GBuffer::FindAnyByte(const uint8_t* set, int32_t n, int32_t from) const {
  for (int32_t i = std::max(from, 0); i < fSize; ++i) {
    if (std::find(set, set + n, fData[i]) != set + n) return i;
  }
  return kNotFound;
}

int32_t GBuffer::FindAnyUnit(const uint16_t* set, int32_t n, int32_t from) const {
  const uint16_t* units = Units();
  for (int32_t i = std::max(from, 0); i < UnitCount(); ++i) {
    if (std::find(set, set + n, units[i]) != set + n) return i;
  }
  return kNotFound;
}

int32_t GBuffer::FindOtherByte(const uint8_t* set, int32_t n, int32_t from) const {
  for (int32_t i = std::max(from, 0); i < fSize; ++i) {
    if (std::find(set, set + n, fData[i]) == set + n) return i;
  }
  return kNotFound;
}

int32_t GBuffer::FindOtherUnit(const uint16_t* set, int32_t n, int32_t from) const {
  const uint16_t* units = Units();
  for (int32_t i = std::max(from, 0); i < UnitCount(); ++i) {
    if (std::find(set, set + n, units[i]) == set + n) return i;
  }
  return kNotFound;
}

bool GBuffer::ReplaceAll(const GBuffer& find, const GBuffer& with) {
  if (find.IsEmpty()) return false;
  const GBuffer pattern(find.fData, find.fSize);  // owned copies: find or with may refer into this buffer
  const GBuffer replacement(with.fData, with.fSize);
  bool replaced = false;
  for (int32_t at = Find(pattern, 0); at >= 0; at = Find(pattern, at + replacement.fSize)) {
    Replace(at, pattern.fSize, replacement);
    replaced = true;
  }
  return replaced;
}

bool GBuffer::ReplaceByte(uint8_t from, uint8_t to, int32_t start) {
  bool changed = false;
  for (int32_t i = FindByte(from, start); i >= 0 && from != to; i = FindByte(from, i + 1)) {
    if (!IsOwner()) Reserve(fSize);  // never write into referenced memory
    fData[i] = to;
    changed = true;
  }
  return changed;
}

bool GBuffer::IsEqual(const GBuffer& other) const {
  return fSize == other.fSize && (fSize == 0 || std::memcmp(fData, other.fData, fSize) == 0);
}

// MurmurHash2 with seed 0.
uint32_t GBuffer::Hash() const {
  constexpr uint32_t m = 0x5bd1e995;
  constexpr int r = 24;
  uint32_t h = static_cast<uint32_t>(fSize);
  const uint8_t* p = fData;
  int32_t left = fSize;
  for (; left >= 4; left -= 4, p += 4) {
    uint32_t k = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                 static_cast<uint32_t>(p[3]) << 24;
    k *= m;
    k ^= k >> r;
    k *= m;
    h *= m;
    h ^= k;
  }
  switch (left) {
    case 3:
      h ^= static_cast<uint32_t>(p[2]) << 16;
      [[fallthrough]];
    case 2:
      h ^= static_cast<uint32_t>(p[1]) << 8;
      [[fallthrough]];
    case 1:
      h ^= p[0];
      h *= m;
  }
  h ^= h >> 13;
  h *= m;
  h ^= h >> 15;
  return h;
}

void GBuffer::Swap(GBuffer& other) noexcept {
  std::swap(fData, other.fData);
  std::swap(fSize, other.fSize);
  std::swap(fCapacity, other.fCapacity);
}

void GBuffer::SetInt(int32_t value) {
  char text[32];
  Assign(text, std::snprintf(text, sizeof text, "%d", value));
}

void GBuffer::SetUnsigned(uint32_t value) {
  char text[32];
  Assign(text, std::snprintf(text, sizeof text, "%u", value));
}

void GBuffer::SetUInt64(uint64_t value) {
  char text[128];
  Assign(text, std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value)));
}

int32_t GBuffer::ToInt() const { return static_cast<int32_t>(std::atol(GetCString())); }

GBuffer operator+(const GBuffer& left, const GBuffer& right) {
  GBuffer sum(left);
  sum.Append(right);
  return sum;
}
