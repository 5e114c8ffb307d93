// GString: a GBuffer tagged with the encoding its bytes are in. Text stays in the encoding it arrived in and
// is converted in place to UTF-16 (the Unicode encoding) on the first character operation; character
// positions and counts are UTF-16 units. A value is used by one thread at a time: even a search may convert
// the string it runs on.
//
// The finishing rule of the constructors and Assign* that take an encoding: keepEncoding false converts the
// text to UTF-16 at once; keepEncoding true keeps the bytes in that encoding (normalised when it is UTF-16).
#pragma once

#include <cstdint>

#include "core/memory/GRefPtr.h"
#include "core/text/GBuffer.h"

class GEncoding;

class GString {
 public:
  GString();
  // ASCII text (the default encoding).
  GString(const char* text);  // NOLINT(google-explicit-constructor): literals convert implicitly
  // Text of the encoding, as long as the encoding measures it (up to a zero byte, or a zero unit in UTF-16).
  GString(const char* text, GEncoding* encoding, bool keepEncoding);
  GString(const void* data, int32_t size, GEncoding* encoding, bool keepEncoding);
  GString(const GBuffer& buffer, GEncoding* encoding, bool keepEncoding);
  // Decimal text of the number, in the default encoding.
  explicit GString(int32_t value);
  explicit GString(uint32_t value);
  explicit GString(uint64_t value);
  GString(double value, const GBuffer& format);
  // The bytes are copied by GBuffer's rules; the encoding is shared.
  GString(const GString& other);
  GString(GString&& other) noexcept;
  ~GString();
  GString& operator=(const GString& other);
  GString& operator=(GString&& other) noexcept;

  const GBuffer& GetBuffer() const { return fBuffer; }
  GEncoding* GetEncoding() const { return fEncoding.get(); }
  // The bytes of the text in the target encoding; answers the conversion status of GEncoding (exact, some
  // characters replaced, failed).
  uint32_t ConvertTo(GEncoding* target, GBuffer& out) const;
  GBuffer GetAs(GEncoding* target) const;
  // Re-encodes the string in place as composed UTF-16; afterwards its encoding is the Unicode encoding.
  void MakeUnicode();
  void Clear();
  bool IsEmpty() const { return fBuffer.IsEmpty(); }
  int32_t GetLength();

  // Concatenation across encodings.
  GString& Append(const GString& other);
  GString& operator+=(const GString& other) { return Append(other); }
  // Strings of one encoding compare their bytes; of two encodings, their composed UTF-16 forms.
  bool operator==(const GString& other) const;
  bool operator!=(const GString& other) const { return !(*this == other); }
  uint32_t Hash() const;

  // Character operations, in UTF-16 units. Searches answer a unit index or -1; Mid's count of -1 (or one past
  // the end) runs to the end and its result is UTF-16; Insert and Remove need a valid range; ReplaceAll
  // answers false when there is nothing to replace; case mapping is per unit.
  int32_t Find(const GString& pattern, int32_t from = 0);
  int32_t FindChar(uint16_t unit, int32_t from = 0);
  int32_t FindLastChar(uint16_t unit, int32_t upTo);
  GString Mid(int32_t pos, int32_t count = -1);
  void Mid(int32_t pos, int32_t count, GString& out);
  void Insert(int32_t pos, const GString& text);
  void InsertChar(int32_t pos, uint16_t unit);
  void Remove(int32_t pos, int32_t count);
  bool ReplaceAll(const GString& find, const GString& with, int32_t from = 0);
  bool ReplaceChar(uint16_t from, uint16_t to, int32_t start = 0);
  void ToLower();
  void ToUpper();

  int32_t ToInt() const;
  double ToDouble() const;
  void SetInt(int32_t value);
  void SetUnsigned(uint32_t value);
  void SetDouble(double value, int32_t fractionDigits);

  // Placeholder substitution in place: %1 to %9 take those arguments, each %s the next one in turn; other
  // percent signs and placeholders without an argument stay. Inserted text is not scanned again.
  void Format(const GString& arg1);
  void Format(const GString& arg1, const GString& arg2);
  void FormatArgs(const GString* const* args, int32_t count);

  // Replace content and encoding, then the finishing rule.
  void AssignText(const char* text, GEncoding* encoding, bool keepEncoding);
  void AssignData(const void* data, int32_t size, GEncoding* encoding, bool keepEncoding);
  void AssignBuffer(const GBuffer& buffer, GEncoding* encoding, bool keepEncoding);

  // The UTF-16 form of the text, normalised to composed form (a copy; the string itself is unchanged).
  GBuffer GetUnicode() const;
  // The text as a zero-terminated UTF-8 string (for logs, host calls and the C library).
  GBuffer GetUTF8() const;

 private:
  void SetEncoding(GEncoding* encoding);
  void Finish(bool keepEncoding);

  GBuffer fBuffer;
  GRefPtr<GEncoding> fEncoding;
};

GString operator+(const GString& left, const GString& right);

// Strings are keys of framework hash tables (core/memory/GHashTable.h) by their buffer hash.
template <typename K>
struct GHashTraits;
template <>
struct GHashTraits<GString> {
  static uint32_t Hash(const GString& key) { return key.Hash(); }
};
