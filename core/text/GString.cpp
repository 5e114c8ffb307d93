#include "core/text/GString.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "core/encodings/GEncoding.h"
#include "core/encodings/GSharedEncodings.h"

namespace {

constexpr int32_t kUnitBytes = 2;

uint16_t UnitAt(const GBuffer& text, int32_t index) {
  uint16_t unit;
  std::copy_n(text.GetData() + index * kUnitBytes, kUnitBytes, reinterpret_cast<uint8_t*>(&unit));
  return unit;
}

void SetUnitAt(GBuffer& text, int32_t index, uint16_t unit) {
  std::copy_n(reinterpret_cast<const uint8_t*>(&unit), kUnitBytes, text.GetData() + index * kUnitBytes);
}

int32_t UnitCount(const GBuffer& text) { return text.GetSize() / kUnitBytes; }

// UTF-16 units that are their own composed form whatever stands around them: combining class 0, no
// decomposition, never the second character of a composition (Unicode's NFC quick check answers yes for
// them). Text made of these alone is composed already. Every unit in the ranges is an assigned character,
// and Unicode keeps the normalisation of assigned characters stable.
struct UnitRange {
  uint16_t first;
  uint16_t last;
};
constexpr UnitRange kComposedRanges[] = {
    {0x0000, 0x02FF},  // Latin, IPA, spacing modifier letters
    {0x0400, 0x0482},  // Cyrillic letters and signs
    {0x048A, 0x052F},  // Cyrillic letters, Cyrillic Supplement
    {0x1E00, 0x1EFF},  // Latin Extended Additional
    {0x2002, 0x2064},  // spaces, dashes, quotation marks, bullet, ellipsis, invisible operators
    {0x20A0, 0x20BF},  // currency symbols
    {0x2100, 0x2125},  // letterlike symbols up to the Ohm sign
    {0x3000, 0x3029},  // CJK symbols and punctuation
    {0x3041, 0x3096},  // Hiragana
    {0x309B, 0x30FF},  // kana sound marks, Katakana
    {0x3400, 0x9FFF},  // CJK Unified Ideographs Extension A, Yijing hexagram symbols, CJK Unified Ideographs
    {0xAC00, 0xD7A3},  // Hangul syllables
    {0xFF01, 0xFFBE},  // full-width and half-width forms
};

// The ranges as one bit per unit, built at compile time.
class ComposedUnitSet {
 public:
  constexpr ComposedUnitSet() : fBits() {
    for (const UnitRange& range : kComposedRanges) {
      for (uint32_t unit = range.first; unit <= range.last; ++unit) {
        fBits[unit / 64] |= uint64_t{1} << (unit % 64);
      }
    }
  }
  bool Contains(uint16_t unit) const { return ((fBits[unit / 64] >> (unit % 64)) & 1) != 0; }

 private:
  uint64_t fBits[65536 / 64];
};
constexpr ComposedUnitSet kComposedUnits;

// The ranges of kComposedRanges that Latin text uses: letters, typographic punctuation, currency signs and
// letterlike symbols.
constexpr UnitRange kLatinTextRanges[] = {kComposedRanges[0], kComposedRanges[4], kComposedRanges[5],
                                          kComposedRanges[6]};
// Those that Chinese, Japanese and Korean text uses: CJK punctuation, kana, the ideographs, Hangul syllables
// and the full-width forms, with ASCII.
constexpr UnitRange kCjkTextRanges[] = {kComposedRanges[0],  kComposedRanges[7],  kComposedRanges[8],
                                        kComposedRanges[9],  kComposedRanges[10], kComposedRanges[11],
                                        kComposedRanges[12]};

constexpr int32_t kSpanUnits = 256;

// True when every unit of the span [start, end) lies in one of the ranges, tested without a branch per unit.
template <size_t kRangeCount>
bool IsSpanIn(const GBuffer& text, int32_t start, int32_t end, const UnitRange (&ranges)[kRangeCount]) {
#if defined(__SSE2__) || defined(_M_X64)
  // Eight units at a time. A unit lies in [first, last] when unit - first, taken without sign, is at most
  // last - first; moved by 0x8000 both sides compare with sign, as the instructions do, and moving
  // unit - first is adding 0x8000 - first.
  __m128i shifts[kRangeCount];
  __m128i bounds[kRangeCount];
  for (size_t r = 0; r < kRangeCount; ++r) {
    shifts[r] = _mm_set1_epi16(static_cast<int16_t>(0x8000 - ranges[r].first));
    bounds[r] = _mm_set1_epi16(static_cast<int16_t>(ranges[r].last - ranges[r].first + 1 - 0x8000));
  }
  __m128i allInside = _mm_set1_epi16(-1);
  int32_t i = start;
  for (; i + 8 <= end; i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.GetData() + i * kUnitBytes));
    __m128i inside = _mm_setzero_si128();
    for (size_t r = 0; r < kRangeCount; ++r) {
      inside = _mm_or_si128(inside, _mm_cmpgt_epi16(bounds[r], _mm_add_epi16(units, shifts[r])));
    }
    allInside = _mm_and_si128(allInside, inside);
  }
  if (_mm_movemask_epi8(allInside) != 0xFFFF) return false;
  start = i;
#endif
  // The rest (all of it without SSE2) a unit at a time, in a form the compiler turns into vector
  // instructions where it can.
  uint16_t outside = 0;
  for (int32_t k = start; k < end; ++k) {
    const uint16_t unit = UnitAt(text, k);
    uint16_t unitOutside = 1;
    for (const UnitRange& range : ranges) {
      unitOutside &= static_cast<uint16_t>(unit - range.first) > range.last - range.first;
    }
    outside |= unitOutside;
  }
  return outside == 0;
}

// True when normalising the UTF-16 text to composed form would leave its bytes and its storage as they are.
// Normalising a buffer that refers to memory it does not own gives it storage of its own, and a trailing
// odd byte is dropped, so those always go through the normalisation.
bool IsComposedAlready(const GBuffer& text) {
  if (!text.IsOwner() || text.GetSize() % kUnitBytes != 0) return false;
  // A span of Latin or of CJK text is tested against the few ranges of its script at once; any other is
  // looked up unit by unit, a block at a time without a branch per unit.
  constexpr int32_t kBlockUnits = 16;
  const int32_t count = UnitCount(text);
  bool cjk = false;  // whether the last span was CJK text: the next is tried against the CJK ranges first
  for (int32_t spanStart = 0; spanStart < count; spanStart += kSpanUnits) {
    const int32_t spanEnd = std::min(spanStart + kSpanUnits, count);
    const auto isLatin = [&] { return IsSpanIn(text, spanStart, spanEnd, kLatinTextRanges); };
    const auto isCjk = [&] { return IsSpanIn(text, spanStart, spanEnd, kCjkTextRanges); };
    if (cjk ? isCjk() : isLatin()) continue;
    if (cjk ? isLatin() : isCjk()) {
      cjk = !cjk;
      continue;
    }
    for (int32_t start = spanStart; start < spanEnd; start += kBlockUnits) {
      const int32_t end = std::min(start + kBlockUnits, spanEnd);
      bool composed = true;
      for (int32_t i = start; i < end; ++i) composed &= kComposedUnits.Contains(UnitAt(text, i));
      if (!composed) return false;
    }
  }
  return true;
}

// The encoding's Normalize, which only the Unicode encoding gives work: composing UTF-16 text goes through
// the platform's normalisation, several copies of the text, so text that is composed already skips it.
void Normalize(GEncoding* encoding, GBuffer& text) {
  if (encoding == GetUnicodeEncoding() && IsComposedAlready(text)) return;
  encoding->Normalize(text);
}

// The text of the bytes as UTF-16 in composed form.
GBuffer DecodeComposed(GEncoding* encoding, const GBuffer& bytes, GEncoding* unicode) {
  GBuffer units;
  encoding->Decode(bytes, unicode, units);
  Normalize(unicode, units);
  return units;
}

}  // namespace

// A string is its bytes followed by the reference to their encoding, one pointer wide.
static_assert(sizeof(GString) == sizeof(GBuffer) + sizeof(GEncoding*), "a GString is a GBuffer and one pointer");

GString::GString() = default;

GString::GString(const char* text) : fBuffer(text) { SetEncoding(GetDefaultEncoding()); }

GString::GString(const char* text, GEncoding* encoding, bool keepEncoding) { AssignText(text, encoding, keepEncoding); }

GString::GString(const void* data, int32_t size, GEncoding* encoding, bool keepEncoding) {
  AssignData(data, size, encoding, keepEncoding);
}

GString::GString(const GBuffer& buffer, GEncoding* encoding, bool keepEncoding) {
  AssignBuffer(buffer, encoding, keepEncoding);
}

GString::GString(int32_t value) { SetInt(value); }

GString::GString(uint32_t value) { SetUnsigned(value); }

GString::GString(uint64_t value) {
  SetEncoding(GetDefaultEncoding());
  fBuffer.SetUInt64(value);
}

GString::GString(double value, const GBuffer& format) {
  SetEncoding(GetDefaultEncoding());
  fBuffer.SetDouble(value, format);
}

GString::GString(const GString& other) : fBuffer(other.fBuffer), fEncoding(other.fEncoding) {}

GString::GString(GString&& other) noexcept
    : fBuffer(std::move(other.fBuffer)), fEncoding(std::move(other.fEncoding)) {}

GString::~GString() = default;

GString& GString::operator=(const GString& other) {
  if (this != &other) {
    fBuffer = other.fBuffer;
    fEncoding = other.fEncoding;
  }
  return *this;
}

GString& GString::operator=(GString&& other) noexcept {
  if (this != &other) {
    fBuffer = std::move(other.fBuffer);
    fEncoding.swap(other.fEncoding);
  }
  return *this;
}

void GString::SetEncoding(GEncoding* encoding) { fEncoding.reset(encoding, kAddRef); }

void GString::Finish(bool keepEncoding) {
  if (fEncoding == nullptr) return;  // before framework start-up there are no encodings yet
  if (keepEncoding) {
    Normalize(fEncoding.get(), fBuffer);
  } else {
    MakeUnicode();
  }
}

void GString::AssignText(const char* text, GEncoding* encoding, bool keepEncoding) {
  if (encoding == nullptr) encoding = GetDefaultEncoding();
  int32_t size = 0;
  if (text != nullptr) size = static_cast<int32_t>(encoding != nullptr ? encoding->GetTextLength(text) : std::strlen(text));
  AssignData(text, size, encoding, keepEncoding);
}

void GString::AssignData(const void* data, int32_t size, GEncoding* encoding, bool keepEncoding) {
  if (encoding == nullptr) encoding = GetDefaultEncoding();
  GEncoding* unicode = GetUnicodeEncoding();
  if (!keepEncoding && encoding != nullptr && unicode != nullptr && encoding != unicode) {
    // Decoded straight from the caller's bytes: a copy of them would only live until MakeUnicode.
    GBuffer source;
    source.Refer(data, size);
    GBuffer converted = DecodeComposed(encoding, source, unicode);
    fBuffer.Swap(converted);
    SetEncoding(unicode);
    return;
  }
  fBuffer.Assign(data, size);
  SetEncoding(encoding);
  Finish(keepEncoding);
}

void GString::AssignBuffer(const GBuffer& buffer, GEncoding* encoding, bool keepEncoding) {
  fBuffer = buffer;
  SetEncoding(encoding == nullptr ? GetDefaultEncoding() : encoding);
  Finish(keepEncoding);
}

uint32_t GString::ConvertTo(GEncoding* target, GBuffer& out) const {
  if (fEncoding == nullptr) {
    out.Assign(nullptr, 0);
    return kConversionExact;
  }
  if (target == nullptr) {  // only before framework start-up
    out.Assign(nullptr, 0);
    return kConversionFailed;
  }
  if (fEncoding == target) {
    out = fBuffer;
    return kConversionExact;
  }
  GEncoding* unicode = GetUnicodeEncoding();
  if (target == unicode) {
    const uint32_t status = fEncoding->Decode(fBuffer, unicode, out);
    Normalize(unicode, out);
    return status;
  }
  return target->ConvertFrom(fBuffer, fEncoding.get(), out);
}

GBuffer GString::GetAs(GEncoding* target) const {
  GBuffer out;
  ConvertTo(target, out);
  return out;
}

GBuffer GString::GetUnicode() const { return GetAs(GetUnicodeEncoding()); }

GBuffer GString::GetUTF8() const {
  GBuffer out = GetAs(GetUTF8Encoding());
  out.GetTerminatedData();
  return out;
}

void GString::MakeUnicode() {
  GEncoding* unicode = GetUnicodeEncoding();
  if (fEncoding != nullptr && unicode != nullptr && fEncoding != unicode) {
    GBuffer converted = DecodeComposed(fEncoding.get(), fBuffer, unicode);
    fBuffer.Swap(converted);
  }
  SetEncoding(unicode);
}

void GString::Clear() {
  fBuffer.SetSize(0);
  SetEncoding(nullptr);
}

int32_t GString::GetLength() {
  MakeUnicode();
  return UnitCount(fBuffer);
}

GString& GString::Append(const GString& other) {
  if (IsEmpty() || fEncoding == nullptr) return *this = other;
  if (other.IsEmpty() || other.fEncoding == nullptr) return *this;
  if (fEncoding == other.fEncoding) {
    fBuffer.Append(other.fBuffer);
    return *this;
  }
  MakeUnicode();
  if (other.fEncoding == fEncoding) {
    fBuffer.Append(other.fBuffer);
  } else {
    fBuffer.Append(other.GetUnicode());
  }
  return *this;
}

GString operator+(const GString& left, const GString& right) {
  GString sum(left);
  sum.Append(right);
  return sum;
}

bool GString::operator==(const GString& other) const {
  if (fEncoding == other.fEncoding) return fBuffer == other.fBuffer;
  return GetUnicode() == other.GetUnicode();
}

uint32_t GString::Hash() const {
  if (fEncoding != nullptr && fEncoding == GetUnicodeEncoding()) return fBuffer.Hash();
  return GetUnicode().Hash();
}

int32_t GString::Find(const GString& pattern, int32_t from) {
  MakeUnicode();
  return fBuffer.Find(pattern.GetUnicode(), from, true);
}

int32_t GString::FindChar(uint16_t unit, int32_t from) {
  MakeUnicode();
  return fBuffer.FindUnit(unit, from);
}

int32_t GString::FindLastChar(uint16_t unit, int32_t upTo) {
  MakeUnicode();
  return fBuffer.FindLastUnit(unit, upTo);
}

GString GString::Mid(int32_t pos, int32_t count) {
  GString out;
  Mid(pos, count, out);
  return out;
}

void GString::Mid(int32_t pos, int32_t count, GString& out) {
  MakeUnicode();
  GBuffer part;
  fBuffer.Mid(pos < 0 ? fBuffer.GetSize() + 1 : pos * kUnitBytes, count < 0 ? -1 : count * kUnitBytes, part);
  out.fBuffer.Swap(part);
  out.SetEncoding(fEncoding.get());
}

void GString::Insert(int32_t pos, const GString& text) {
  MakeUnicode();
  pos = std::clamp(pos, 0, UnitCount(fBuffer));
  fBuffer.Replace(pos * kUnitBytes, 0, text.GetUnicode());
}

void GString::InsertChar(int32_t pos, uint16_t unit) {
  MakeUnicode();
  if (pos < 0 || pos > UnitCount(fBuffer)) return;
  fBuffer.Replace(pos * kUnitBytes, 0, &unit, kUnitBytes);
}

void GString::Remove(int32_t pos, int32_t count) {
  MakeUnicode();
  const int32_t length = UnitCount(fBuffer);
  pos = std::clamp(pos, 0, length);
  count = std::clamp(count, 0, length - pos);
  fBuffer.Remove(pos * kUnitBytes, count * kUnitBytes);
}

bool GString::ReplaceAll(const GString& find, const GString& with, int32_t from) {
  MakeUnicode();
  const GBuffer pattern = find.GetUnicode();
  const GBuffer replacement = with.GetUnicode();
  if (pattern.IsEmpty()) return false;
  const int32_t patternUnits = UnitCount(pattern);
  const int32_t replacementUnits = UnitCount(replacement);
  bool replaced = false;
  for (int32_t at = fBuffer.Find(pattern, from, true); at >= 0;
       at = fBuffer.Find(pattern, at + replacementUnits, true)) {
    fBuffer.Replace(at * kUnitBytes, patternUnits * kUnitBytes, replacement);
    replaced = true;
  }
  return replaced;
}

bool GString::ReplaceChar(uint16_t from, uint16_t to, int32_t start) {
  MakeUnicode();
  bool changed = false;
  for (int32_t i = fBuffer.FindUnit(from, start); i >= 0 && from != to; i = fBuffer.FindUnit(from, i + 1)) {
    fBuffer.Reserve(fBuffer.GetSize());  // owned storage before writing in place
    SetUnitAt(fBuffer, i, to);
    changed = true;
  }
  return changed;
}

namespace {

template <typename Mapping>
void MapUnits(GBuffer& text, Mapping map) {
  text.Reserve(text.GetSize());  // owned storage before writing in place
  for (int32_t i = 0; i < UnitCount(text); ++i) {
    SetUnitAt(text, i, static_cast<uint16_t>(map(static_cast<wint_t>(UnitAt(text, i)))));
  }
}

}  // namespace

void GString::ToLower() {
  if (IsEmpty() || fEncoding == nullptr) return;
  MakeUnicode();
  MapUnits(fBuffer, [](wint_t c) { return std::towlower(c); });
}

void GString::ToUpper() {
  if (IsEmpty() || fEncoding == nullptr) return;
  MakeUnicode();
  MapUnits(fBuffer, [](wint_t c) { return std::towupper(c); });
}

int32_t GString::ToInt() const { return GetAs(GetDefaultEncoding()).ToInt(); }

double GString::ToDouble() const { return GetAs(GetDefaultEncoding()).ToDouble(); }

void GString::SetInt(int32_t value) {
  SetEncoding(GetDefaultEncoding());
  fBuffer.SetInt(value);
}

void GString::SetUnsigned(uint32_t value) {
  SetEncoding(GetDefaultEncoding());
  fBuffer.SetUnsigned(value);
}

void GString::SetDouble(double value, int32_t fractionDigits) {
  SetEncoding(GetDefaultEncoding());
  fBuffer.SetDouble(value, fractionDigits);
}

void GString::Format(const GString& arg1) {
  const GString* args[] = {&arg1};
  FormatArgs(args, 1);
}

void GString::Format(const GString& arg1, const GString& arg2) {
  const GString* args[] = {&arg1, &arg2};
  FormatArgs(args, 2);
}

void GString::FormatArgs(const GString* const* args, int32_t count) {
  GBuffer text = GetUnicode();
  std::vector<GBuffer> values;
  values.reserve(std::max(count, 0));
  for (int32_t i = 0; i < count; ++i) values.push_back(args[i] == nullptr ? GBuffer() : args[i]->GetUnicode());

  int32_t sequential = 0;
  for (int32_t pos = 0; pos < UnitCount(text) - 1;) {
    const GBuffer* value = nullptr;
    if (UnitAt(text, pos) == '%') {
      const uint16_t next = UnitAt(text, pos + 1);
      if (next >= '1' && next <= '9' && next - '0' <= count) {
        value = &values[next - '1'];
      } else if (next == 's' && sequential < count) {
        value = &values[sequential++];
      }
    }
    if (value == nullptr) {
      ++pos;
      continue;
    }
    text.Replace(pos * kUnitBytes, 2 * kUnitBytes, *value);
    pos += UnitCount(*value);  // argument text is never scanned again
  }
  GEncoding* unicode = GetUnicodeEncoding();
  if (unicode != nullptr) Normalize(unicode, text);
  fBuffer.Swap(text);
  SetEncoding(unicode);
}
