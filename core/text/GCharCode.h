// GCharCode: the code of one character in some encoding, 1 to 255 bytes (one byte in the 8-bit encodings, one
// UTF-16 unit in the Unicode encoding, one to four bytes in a code page; a glyph name made of several glyphs
// gives several units). Codes of up to 11 bytes are stored inline; longer ones in the pooled allocator. An
// empty code means "no code".
#pragma once

#include <cstdint>

class GBuffer;

class GCharCode {
 public:
  static constexpr int32_t kMaxLength = 255;

  GCharCode() = default;
  GCharCode(const void* data, int32_t length);
  explicit GCharCode(const GBuffer& bytes);
  explicit GCharCode(uint8_t byte);
  GCharCode(const GCharCode& other);
  GCharCode(GCharCode&& other) noexcept;
  ~GCharCode();
  GCharCode& operator=(const GCharCode& other);
  GCharCode& operator=(GCharCode&& other) noexcept;

  // Replaces the code by a copy of the bytes. A length outside 0..kMaxLength leaves the code empty and
  // answers false.
  bool Assign(const void* data, int32_t length);
  void Clear();

  int32_t GetLength() const { return fLength; }
  bool IsEmpty() const { return fLength == 0; }
  const uint8_t* GetData() const;

  bool operator==(const GCharCode& other) const;
  bool operator!=(const GCharCode& other) const { return !(*this == other); }

 private:
  static constexpr int32_t kInlineLength = 11;

  bool IsPooled() const { return fLength > kInlineLength; }
  // A pooled code keeps the pointer to its storage in the first bytes of the inline area.
  uint8_t* PooledStorage() const;
  void SetPooledStorage(uint8_t* storage);

  uint8_t fLength = 0;
  uint8_t fBytes[kInlineLength] = {};
};
