#include "core/encodings/GUTF8Encoding.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "core/encodings/GSharedEncodings.h"
#include "core/text/GUTF16.h"

namespace {

constexpr uint32_t kLastCodePoint = 0x10FFFF;
constexpr uint32_t kFirstSupplementary = 0x10000;
constexpr uint8_t kZeroByte = 0;

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The number of continuation bytes that a lead byte announces, or -1 for a byte that cannot start a sequence.
int32_t ContinuationCount(uint8_t lead) {
  if (lead < 0x80) return 0;
  if ((lead & 0xE0) == 0xC0) return 1;
  if ((lead & 0xF0) == 0xE0) return 2;
  if ((lead & 0xF8) == 0xF0) return 3;
  return -1;
}

// Writes one UTF-16 unit; answers the position behind it.
uint8_t* WriteUnit(uint32_t unit, uint8_t* to) {
  const auto value = static_cast<uint16_t>(unit);
  std::memcpy(to, &value, kUnitBytes);
  return to + kUnitBytes;
}

// Writes a code point as one UTF-16 unit or a surrogate pair; answers the position behind it.
uint8_t* WriteCodePoint(uint32_t codePoint, uint8_t* to) {
  if (codePoint < kFirstSupplementary) return WriteUnit(codePoint, to);
  const uint32_t offset = codePoint - kFirstSupplementary;
  return WriteUnit(0xDC00 + (offset & 0x3FF), WriteUnit(0xD800 + (offset >> 10), to));
}

// Both directions convert blocks of text at once where they can. Decoding takes a block of 16 bytes of ASCII
// and two-byte sequences, or a run of up to six three-byte sequences (the form of CJK text); encoding a
// block of 8 units without surrogates. After a block that holds other characters, the next kRetryDistance
// positions go character by character (or run by run) before a block is tried again.
constexpr int32_t kDecodeBlockBytes = 16;
constexpr int32_t kEncodeBlockUnits = 8;
constexpr int32_t kRetryDistance = 64;
constexpr int32_t kThreeByteRunLength = 6;
constexpr int32_t kThreeByteRunReach = kDecodeBlockBytes + 2;

#if defined(__SSE2__) || defined(_M_X64)

// Decodes a block of ASCII and two-byte sequences; the last sequence may end in the byte behind the block,
// which must be readable. Answers the bytes consumed, or 0 (nothing written) when the block holds anything
// else: longer sequences, a sequence cut off, a stray continuation byte.
int32_t DecodeBlock(const uint8_t* bytes, uint8_t*& to, uint32_t& status) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const int nonAscii = _mm_movemask_epi8(block);
  const bool hasZero = _mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)) != 0;
  if (nonAscii == 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), _mm_unpackhi_epi8(block, zero));
    to += kDecodeBlockBytes * kUnitBytes;
    if (hasZero) status |= kConversionReplaced;
    return kDecodeBlockBytes;
  }
  // As signed bytes, continuation bytes (0x80-0xBF) lie below -64 and lead bytes of three or four bytes
  // (0xE0-0xFF) above -33.
  const __m128i following = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 1));
  const __m128i continuationLimit = _mm_set1_epi8(-64);
  const int continuations = _mm_movemask_epi8(_mm_cmplt_epi8(block, continuationLimit));
  const int followingContinuations = _mm_movemask_epi8(_mm_cmplt_epi8(following, continuationLimit));
  const int longLeads = _mm_movemask_epi8(_mm_cmpgt_epi8(block, _mm_set1_epi8(-33))) & nonAscii;
  const int pairLeads = nonAscii & ~continuations & ~longLeads;
  // Every pair lead is followed by a continuation byte and every continuation byte follows a pair lead.
  if (longLeads != 0 || pairLeads != followingContinuations || (continuations & 1) != 0) return 0;
  alignas(16) uint16_t units[kDecodeBlockBytes];  // the unit of the sequence starting at each byte
  for (int half = 0; half < 2; ++half) {
    const __m128i leads = half == 0 ? _mm_unpacklo_epi8(block, zero) : _mm_unpackhi_epi8(block, zero);
    const __m128i nexts = half == 0 ? _mm_unpacklo_epi8(following, zero) : _mm_unpackhi_epi8(following, zero);
    const __m128i pairUnits = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(leads, _mm_set1_epi16(0x1F)), 6),
                                           _mm_and_si128(nexts, _mm_set1_epi16(0x3F)));
    const __m128i ascii = _mm_cmplt_epi16(leads, _mm_set1_epi16(0x80));
    const __m128i result = _mm_or_si128(_mm_and_si128(ascii, leads), _mm_andnot_si128(ascii, pairUnits));
    _mm_store_si128(reinterpret_cast<__m128i*>(units + half * 8), result);
  }
  // Every position is written; only those where a character starts move the output on.
  for (int k = 0; k < kDecodeBlockBytes; ++k) {
    std::memcpy(to, &units[k], kUnitBytes);
    to += ((continuations >> k) & 1) == 0 ? kUnitBytes : 0;
  }
  if (hasZero) status |= kConversionReplaced;
  return kDecodeBlockBytes + ((pairLeads >> (kDecodeBlockBytes - 1)) & 1);
}

// Decodes the run of three-byte sequences (a lead byte 1110xxxx and two continuation bytes, the form of CJK
// text) at the start of a block: up to six, ending before the first position that holds anything else.
// Reads the kThreeByteRunReach bytes from bytes on and writes eight units whatever the run's length, which
// needs room for them. Answers the bytes consumed, a multiple of three: 0 when no such sequence starts the
// block.
int32_t DecodeThreeByteRun(const uint8_t* bytes, uint8_t*& to) {
  // The block and the same bytes one and two on: lane k of each holds the lead, middle and last byte of the
  // sequence that would start at position k.
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 1));
  const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2));
  const __m128i leadMask = _mm_set1_epi8(static_cast<char>(0xF0));
  const __m128i continuationMask = _mm_set1_epi8(static_cast<char>(0xC0));
  const __m128i continuation = _mm_set1_epi8(static_cast<char>(0x80));
  const int leads = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(block, leadMask), _mm_set1_epi8(static_cast<char>(0xE0))));
  const int middles = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(second, continuationMask), continuation));
  const int lasts = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(third, continuationMask), continuation));
  // Bit 3k is set when the k-th sequence of the run is whole; the run ends at the first that is not. A
  // branch on the usual case, a whole block, lets the processor go on to the next block before this one
  // is counted.
  constexpr int kSequenceStarts = 0x9249;
  const int whole = leads & middles & lasts & kSequenceStarts;
  int32_t sequences = kThreeByteRunLength;
  if (whole != kSequenceStarts) {
    // The lowest bit 3k that is clear, counted without a branch.
    const int ends = ~whole & kSequenceStarts;
    const int end = ends & -ends;
    sequences = (end > 1) + (end > 1 << 3) + (end > 1 << 6) + (end > 1 << 9) + (end > 1 << 12);
  }
  if (sequences == 0) return 0;
  // The unit of the sequence that would start at each position; only those at 0, 3, 6, 9, 12 and 15 are
  // kept.
  const __m128i zero = _mm_setzero_si128();
  const __m128i lowBits = _mm_set1_epi16(0x3F);
  __m128i halves[2];
  for (int half = 0; half < 2; ++half) {
    const __m128i leadBytes = half == 0 ? _mm_unpacklo_epi8(block, zero) : _mm_unpackhi_epi8(block, zero);
    const __m128i middleBytes = half == 0 ? _mm_unpacklo_epi8(second, zero) : _mm_unpackhi_epi8(second, zero);
    const __m128i lastBytes = half == 0 ? _mm_unpacklo_epi8(third, zero) : _mm_unpackhi_epi8(third, zero);
    // Shifting the lead byte by 12 in a 16-bit lane keeps just its four low bits.
    const __m128i leadAndMiddle =
        _mm_or_si128(_mm_slli_epi16(leadBytes, 12), _mm_slli_epi16(_mm_and_si128(middleBytes, lowBits), 6));
    halves[half] = _mm_or_si128(leadAndMiddle, _mm_and_si128(lastBytes, lowBits));
  }
  // The six units kept, lanes 0, 3, 6 of the low half and 1, 4, 7 of the high one, moved side by side: the
  // low half's lanes 0 and 3 to 0 and 1 and its pair of lanes 6, 7 to 2, 3; the high half's lane 1 to 3 and
  // 7 to 5, its lane 4 stays. One store of all eight lanes, of which two are not kept.
  const __m128i low = _mm_shuffle_epi32(_mm_shufflelo_epi16(halves[0], _MM_SHUFFLE(3, 3, 3, 0)),
                                        _MM_SHUFFLE(3, 3, 3, 0));
  const __m128i high = _mm_shufflehi_epi16(_mm_shufflelo_epi16(halves[1], _MM_SHUFFLE(1, 1, 1, 1)),
                                           _MM_SHUFFLE(3, 3, 3, 0));
  const __m128i lowLanes = _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_or_si128(_mm_and_si128(lowLanes, low), _mm_andnot_si128(lowLanes, high)));
  to += sequences * kUnitBytes;
  return 3 * sequences;
}

// Encodes a block of units that are no surrogates, each in one to three bytes. Answers the units consumed,
// or 0 (nothing written) when the block holds a surrogate. Writes up to three bytes more than it reports.
int32_t EncodeBlock(const uint8_t* from, uint8_t*& to) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i zero = _mm_setzero_si128();
  const __m128i lowBits = _mm_set1_epi16(0x3F);
  const __m128i continuationBit = _mm_set1_epi16(0x80);
  const __m128i highNineBits = _mm_set1_epi16(static_cast<int16_t>(0xFF80));
  const __m128i highFiveBits = _mm_set1_epi16(static_cast<int16_t>(0xF800));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(block, highNineBits), zero)) == 0xFFFF) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(block, block));
    to += kEncodeBlockUnits;
    return kEncodeBlockUnits;
  }
  const __m128i belowU0800 = _mm_cmpeq_epi16(_mm_and_si128(block, highFiveBits), zero);
  const __m128i lastBytes = _mm_or_si128(_mm_and_si128(block, lowBits), continuationBit);
  const int shortUnits = _mm_movemask_epi8(belowU0800);  // two bits for each unit below U+0800
  if (shortUnits == 0xFFFF) {
    // For each unit its bytes as one 16-bit value in memory order: the unit itself below U+0080, else the
    // lead byte 110xxxxx followed by the continuation byte 10xxxxxx.
    const __m128i twoBytes = _mm_cmpgt_epi16(block, _mm_set1_epi16(0x7F));
    const __m128i pairs = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(block, 6), _mm_set1_epi16(0xC0)),
                                       _mm_slli_epi16(lastBytes, 8));
    alignas(16) uint16_t sequences[kEncodeBlockUnits];
    _mm_store_si128(reinterpret_cast<__m128i*>(sequences),
                    _mm_or_si128(_mm_and_si128(twoBytes, pairs), _mm_andnot_si128(twoBytes, block)));
    const int lengths = _mm_movemask_epi8(twoBytes);  // two bits for each unit of two bytes
    for (int k = 0; k < kEncodeBlockUnits; ++k) {
      std::memcpy(to, &sequences[k], 2);
      to += 1 + ((lengths >> (2 * k)) & 1);
    }
    return kEncodeBlockUnits;
  }
  const __m128i surrogates =
      _mm_cmpeq_epi16(_mm_and_si128(block, highFiveBits), _mm_set1_epi16(static_cast<int16_t>(0xD800)));
  if (_mm_movemask_epi8(surrogates) != 0) return 0;
  // Each unit's bytes as one 32-bit value in memory order: the unit itself below U+0080; below U+0800 the
  // lead byte 110xxxxx and a continuation byte; else 1110xxxx 10xxxxxx 10xxxxxx. The first two bytes are
  // chosen in 16-bit lanes, the third is the last byte of the three-byte form, which the shorter ones leave
  // out. CJK text mixes in ASCII punctuation, so every mix takes this way.
  const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(block, highNineBits), zero);
  const __m128i pairs = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(block, 6), _mm_set1_epi16(0xC0)),
                                     _mm_slli_epi16(lastBytes, 8));
  const __m128i middleBytes = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(block, 6), lowBits), continuationBit);
  const __m128i leads = _mm_or_si128(_mm_srli_epi16(block, 12), _mm_set1_epi16(0xE0));
  const __m128i leadsAndMiddles = _mm_or_si128(leads, _mm_slli_epi16(middleBytes, 8));
  const __m128i shortForms = _mm_or_si128(_mm_and_si128(ascii, block), _mm_andnot_si128(ascii, pairs));
  const __m128i firstBytes =
      _mm_or_si128(_mm_and_si128(belowU0800, shortForms), _mm_andnot_si128(belowU0800, leadsAndMiddles));
  alignas(16) uint32_t sequences[kEncodeBlockUnits];
  _mm_store_si128(reinterpret_cast<__m128i*>(sequences), _mm_unpacklo_epi16(firstBytes, lastBytes));
  _mm_store_si128(reinterpret_cast<__m128i*>(sequences + 4), _mm_unpackhi_epi16(firstBytes, lastBytes));
  const int asciiUnits = _mm_movemask_epi8(ascii);
  for (int k = 0; k < kEncodeBlockUnits; ++k) {
    std::memcpy(to, &sequences[k], sizeof sequences[k]);
    to += 3 - ((shortUnits >> (2 * k)) & 1) - ((asciiUnits >> (2 * k)) & 1);
  }
  return kEncodeBlockUnits;
}

#else

constexpr uint64_t kByteHighBits = 0x8080808080808080ull;
constexpr uint64_t kByteLowBits = 0x0101010101010101ull;
constexpr uint64_t kUnitNonAsciiBits = 0xFF80FF80FF80FF80ull;

bool HasZeroByte(uint64_t word) { return ((word - kByteLowBits) & ~word & kByteHighBits) != 0; }

// Without vector instructions only ASCII blocks are converted at once, tested a word at a time.
int32_t DecodeBlock(const uint8_t* bytes, uint8_t*& to, uint32_t& status) {
  uint64_t words[kDecodeBlockBytes / sizeof(uint64_t)];
  std::memcpy(words, bytes, sizeof words);
  if (((words[0] | words[1]) & kByteHighBits) != 0) return 0;
  if (HasZeroByte(words[0]) || HasZeroByte(words[1])) status |= kConversionReplaced;
  for (int32_t k = 0; k < kDecodeBlockBytes; ++k) to = WriteUnit(bytes[k], to);
  return kDecodeBlockBytes;
}

// Runs of three-byte sequences go character by character.
int32_t DecodeThreeByteRun(const uint8_t*, uint8_t*&) { return 0; }

int32_t EncodeBlock(const uint8_t* from, uint8_t*& to) {
  uint64_t words[kEncodeBlockUnits * kUnitBytes / sizeof(uint64_t)];
  std::memcpy(words, from, sizeof words);
  if (((words[0] | words[1]) & kUnitNonAsciiBits) != 0) return 0;
  for (int32_t k = 0; k < kEncodeBlockUnits; ++k) {
    *to++ = static_cast<uint8_t>(GReadUnit(from + k * kUnitBytes));
  }
  return kEncodeBlockUnits;
}

#endif

}  // namespace

GUTF8Encoding::GUTF8Encoding() : fName("UTF-8Encoding", GetEncodingNameEncoding(), true) {}

uint32_t GUTF8Encoding::ConvertFrom(const GBuffer& source, GEncoding* sourceEncoding, GBuffer& out) {
  GClearBuffer(out);
  GEncoding* unicode = GetUnicodeEncoding();
  if (sourceEncoding == nullptr || unicode == nullptr) return kConversionFailed;
  // UTF-16 is written as it stands: the Unicode encoding's Decode would only copy its whole units.
  if (sourceEncoding == unicode) {
    WriteUTF8(source, out);
    return GHasStrayByte(source) ? kConversionReplaced : kConversionExact;
  }
  GBuffer units;
  const uint32_t status = sourceEncoding->Decode(source, unicode, units);
  if ((status & kConversionFailed) == 0) WriteUTF8(units, out);
  return status;
}

void GUTF8Encoding::WriteUTF8(const GBuffer& units, GBuffer& out) {
  const int32_t count = GUnitCount(units);
  out.Reserve(out.GetSize() + count * 3);  // no unit takes more than three bytes
  const uint8_t* from = units.GetData();
  uint8_t* const start = out.GetData();
  uint8_t* to = start + out.GetSize();
  for (int32_t i = 0, nextBlock = 0; i < count;) {
    // A block writes up to three bytes more than it keeps, so it needs one unit after it too.
    if (i >= nextBlock && i + kEncodeBlockUnits < count) {
      const int32_t converted = EncodeBlock(from + i * kUnitBytes, to);
      i += converted;
      if (converted != 0) continue;
      nextBlock = i + kRetryDistance;
    }
    const uint16_t unit = GReadUnit(from + i++ * kUnitBytes);
    if (unit < 0x80) {
      *to++ = static_cast<uint8_t>(unit);
    } else if (unit < 0x800) {
      *to++ = static_cast<uint8_t>(0xC0 | (unit >> 6));
      *to++ = static_cast<uint8_t>(0x80 | (unit & 0x3F));
    } else if (GIsHighSurrogate(unit) && i < count && GIsLowSurrogate(GReadUnit(from + i * kUnitBytes))) {
      const uint32_t codePoint = kFirstSupplementary + ((static_cast<uint32_t>(unit - 0xD800) << 10) |
                                                        (GReadUnit(from + i++ * kUnitBytes) - 0xDC00));
      *to++ = static_cast<uint8_t>(0xF0 | (codePoint >> 18));
      *to++ = static_cast<uint8_t>(0x80 | ((codePoint >> 12) & 0x3F));
      *to++ = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
      *to++ = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
    } else {
      *to++ = static_cast<uint8_t>(0xE0 | (unit >> 12));
      *to++ = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
      *to++ = static_cast<uint8_t>(0x80 | (unit & 0x3F));
    }
  }
  out.SetSize(static_cast<int32_t>(to - start));
}

uint32_t GUTF8Encoding::Decode(const GBuffer& source, GEncoding*, GBuffer& out) {
  GClearBuffer(out);
  out.Reserve(source.GetSize() * kUnitBytes);  // no byte gives more than one unit
  const uint8_t* bytes = source.GetData();
  const int32_t size = source.GetSize();
  uint8_t* const start = out.GetData();
  uint8_t* to = start;
  // Every way out keeps the units decoded so far.
  const auto finish = [&out, start](const uint8_t* end, uint32_t status) {
    out.SetSize(static_cast<int32_t>(end - start));
    return status;
  };
  uint32_t status = 0;
  for (int32_t i = 0, nextBlock = 0; i < size;) {
    // A block may read one byte behind it.
    if (i >= nextBlock && i + kDecodeBlockBytes < size) {
      const int32_t converted = DecodeBlock(bytes + i, to, status);
      i += converted;
      if (converted != 0) continue;
      nextBlock = i + kRetryDistance;
    }
    // CJK text: runs of three-byte sequences, in which blocks of ASCII and two-byte sequences are not tried.
    if ((bytes[i] & 0xF0) == 0xE0 && i + kThreeByteRunReach <= size) {
      const int32_t converted = DecodeThreeByteRun(bytes + i, to);
      i += converted;
      nextBlock = i + kRetryDistance;
      if (converted != 0) continue;
    }
    const uint8_t lead = bytes[i++];
    // The three-byte form without the general loop.
    if ((lead & 0xF0) == 0xE0 && i + 1 < size && IsContinuation(bytes[i]) && IsContinuation(bytes[i + 1])) {
      to = WriteUnit(((lead & 0x0Fu) << 12) | ((bytes[i] & 0x3Fu) << 6) | (bytes[i + 1] & 0x3Fu), to);
      i += 2;
      continue;
    }
    const int32_t continuations = ContinuationCount(lead);
    // A stray continuation or invalid lead byte, or a sequence cut off by the end of the data.
    if (continuations < 0 || continuations > size - i) return finish(to, status | kConversionFailed);
    if (lead == kZeroByte) status |= kConversionReplaced;
    uint32_t codePoint = continuations == 0 ? lead : lead & (0x3F >> continuations);
    for (int32_t k = 0; k < continuations; ++k, ++i) {
      if (!IsContinuation(bytes[i])) return finish(to, status | kConversionFailed);
      codePoint = (codePoint << 6) | (bytes[i] & 0x3F);
    }
    // Four bytes can spell values beyond Unicode, which no surrogate pair can hold.
    if (codePoint > kLastCodePoint) return finish(to, status | kConversionFailed);
    to = WriteCodePoint(codePoint, to);
  }
  return finish(to, status == 0 ? kConversionExact : status);
}
