// GBuffer: a byte buffer that is a plain value of three fields. It either owns storage from the pooled
// allocator (bit 31 of the capacity set) or refers to memory somebody else owns, such as a literal. Owned
// storage always leaves room for two zero bytes behind the content, so that GetCString can terminate 8-bit
// and UTF-16 text without growing.
#pragma once

#include <cstdint>

class GBuffer {
 public:
  static constexpr uint32_t kOwnedBit = 0x80000000u;
  // The largest capacity bits 0-30 hold. An operation that would need more throws GMemoryException and
  // leaves the buffer unchanged.
  static constexpr int32_t kMaximumCapacity = 0x7FFFFFFF;
  // Capacities of Refer: the referenced memory holds exactly the content, or the content and a terminator.
  static constexpr int32_t kCapacityIsSize = -1;
  static constexpr int32_t kCapacityIsSizeAndTerminator = -2;
  // A count of Mid: up to the end.
  static constexpr int32_t kToEnd = -1;
  // What the searches answer when nothing matches.
  static constexpr int32_t kNotFound = -1;

  GBuffer() = default;
  // An owned copy of the text and its terminator (empty for null).
  GBuffer(const char* text);  // NOLINT(google-explicit-constructor): literals convert implicitly
  // An owned copy of size bytes.
  GBuffer(const void* data, int32_t size);
  // An owned source is copied; a referring one is referred to as well (the referenced memory is shared).
  GBuffer(const GBuffer& other);
  GBuffer(GBuffer&& other) noexcept;
  ~GBuffer();
  GBuffer& operator=(const GBuffer& other);
  GBuffer& operator=(GBuffer&& other) noexcept;

  // Replaces the content by a copy of size bytes.
  void Assign(const void* data, int32_t size);
  // Gives up owned storage and refers to memory the caller keeps alive (nothing is copied).
  void Refer(const char* text);
  void Refer(const void* data, int32_t size, int32_t capacity = kCapacityIsSize);
  // Adds bytes (one byte, one 16-bit unit in machine order) at the end, growing owned storage as needed.
  void Append(const void* data, int32_t size);
  void Append(const GBuffer& other);
  void AppendByte(uint8_t value);
  void AppendUnit(uint16_t value);
  // Makes room for n content bytes and the two terminator bytes, keeping the content; a negative n does
  // nothing. SetSize reserves, then sets the size (new bytes are undefined).
  void Reserve(int32_t n);
  void SetSize(int32_t n);

  int32_t GetSize() const { return fSize; }
  const uint8_t* GetData() const { return fData; }
  uint8_t* GetData() { return fData; }
  bool IsEmpty() const { return fSize == 0; }
  bool IsOwner() const { return (fCapacity & kOwnedBit) != 0; }
  int32_t GetCapacity() const { return static_cast<int32_t>(fCapacity & ~kOwnedBit); }

  // The content followed by two zero bytes. GetTerminatedData first moves referenced content into owned
  // storage, so that the caller may write through the pointer.
  const char* GetCString() const;
  char* GetTerminatedData();

  // Positions and counts are bytes. Mid copies a range (a position past the end gives nothing; a count past
  // the end, or kToEnd, stops at the end); Replace puts n bytes in place of count bytes at pos.
  GBuffer Mid(int32_t pos, int32_t count = kToEnd) const;
  void Mid(int32_t pos, int32_t count, GBuffer& out) const;
  void Replace(int32_t pos, int32_t count, const void* data, int32_t n);
  void Replace(int32_t pos, int32_t count, const GBuffer& with);
  void Remove(int32_t pos, int32_t count);

  // Searches answer a byte index (a unit index for the unit searches and for Find in unit mode), or
  // kNotFound. The Last searches look at indexes up to upTo.

  int32_t Find(const GBuffer& pattern, int32_t from = 0, bool units = false) const;
  int32_t FindByte(uint8_t value, int32_t from = 0) const;
  int32_t FindUnit(uint16_t value, int32_t from = 0) const;
  int32_t FindLastByte(uint8_t value, int32_t upTo) const;
  int32_t FindLastUnit(uint16_t value, int32_t upTo) const;
  int32_t FindAnyByte(const uint8_t* set, int32_t n, int32_t from = 0) const;
  int32_t FindAnyUnit(const uint16_t* set, int32_t n, int32_t from = 0) const;
  int32_t FindOtherByte(const uint8_t* set, int32_t n, int32_t from = 0) const;
  int32_t FindOtherUnit(const uint16_t* set, int32_t n, int32_t from = 0) const;
  // In place; true when anything changed.
  bool ReplaceAll(const GBuffer& find, const GBuffer& with);
  bool ReplaceByte(uint8_t from, uint8_t to, int32_t start = 0);

  bool IsEqual(const GBuffer& other) const;
  bool operator==(const GBuffer& other) const { return IsEqual(other); }
  bool operator!=(const GBuffer& other) const { return !IsEqual(other); }
  // MurmurHash2 of the content, seed 0.
  uint32_t Hash() const;
  void Swap(GBuffer& other) noexcept;

  // Number text: decimal integers, and reals with the given fraction digits or printf-like format.
  void SetInt(int32_t value);
  void SetUnsigned(uint32_t value);
  void SetUInt64(uint64_t value);
  void SetDouble(double value, int32_t fractionDigits);
  void SetDouble(double value, const GBuffer& format);
  int32_t ToInt() const;
  double ToDouble() const;

 private:
  void AssignCopy(const void* data, int32_t size, int32_t copyCount);
  void TakeStorage(int32_t capacity, int32_t keep);
  // Reserve for a content size computed in 64 bits.
  void ReserveContent(int64_t n);
  void ReleaseStorage();
  int32_t UnitCount() const { return fSize / 2; }
  const uint16_t* Units() const { return reinterpret_cast<const uint16_t*>(fData); }

  uint8_t* fData = nullptr;
  int32_t fSize = 0;
  uint32_t fCapacity = 0;
};

GBuffer operator+(const GBuffer& left, const GBuffer& right);
