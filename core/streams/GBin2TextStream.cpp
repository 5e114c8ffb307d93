#include "core/streams/GBin2TextStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/encodings/GEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/encodings/PWinPlatformEncoding.h"
#include "core/text/GUTF16.h"

namespace {

// Texts and quoted strings are read in pieces that start small and double up to the largest: most are
// short, and what a piece holds past their end goes back to the source to be read again. Skipped blanks are
// read in pieces of their own size.
constexpr int32_t kFirstTextChunkUnits = 16;
constexpr int32_t kTextChunkUnits = 256;
constexpr int32_t kSkipChunkUnits = 20;

int32_t NextTextChunk(int32_t units) { return std::min(units * 2, kTextChunkUnits); }

constexpr uint8_t kUTF16LowByteFirst[] = {0xFF, 0xFE};
constexpr uint8_t kUTF16HighByteFirst[] = {0xFE, 0xFF};
constexpr uint8_t kUTF8Mark[] = {0xEF, 0xBB, 0xBF};

bool IsLittleEndianMachine() {
  const uint16_t one = 1;
  uint8_t first;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

void SwapUnitBytes(GBuffer& buffer) {
  uint8_t* data = reinterpret_cast<uint8_t*>(buffer.GetTerminatedData());  // owned storage to write into
  for (int32_t i = 0; i + 1 < buffer.GetSize(); i += 2) std::swap(data[i], data[i + 1]);
}

GEncoding* GetSystemEncoding() {
  PWinPlatformEncodingFactory* factory = GetPlatformEncodingFactory();
  return factory != nullptr ? factory->GetSystemEncoding() : GetDefaultEncoding();
}

}  // namespace

bool GBin2TextStream::UnitSet::Contains(uint16_t unit) const {
  return std::find(units, units + count, unit) != units + count;
}

GBin2TextStream::GBin2TextStream(GBufferedInStream& source, GEncoding* encoding) : fSource(source) {
  SetEncoding(encoding);
}

GBin2TextStream::GBin2TextStream(std::unique_ptr<GBufferedInStream> source, GEncoding* encoding)
    : fSource(std::move(source)) {
  SetEncoding(encoding);
}

GBin2TextStream::~GBin2TextStream() = default;

void GBin2TextStream::TakeEncoding(GEncoding* encoding) {
  fEncoding.reset(encoding, kAddRef);
}

void GBin2TextStream::SetEncoding(GEncoding* encoding) {
  if (encoding == nullptr) {
    DetectEncoding();
  } else {
    ApplyEncoding(encoding);
  }
  PrepareUnits();
}

void GBin2TextStream::DetectEncoding() {
  fUnitSize = 1;
  fSwapBytes = false;
  if (ConsumeUTF16Mark()) {
    TakeEncoding(GetUnicodeEncoding());
    fUnitSize = kUnitBytes;
  } else if (ConsumeMark(kUTF8Mark, sizeof kUTF8Mark)) {
    TakeEncoding(GetUTF8Encoding());
  } else {
    TakeEncoding(GetSystemEncoding());
  }
}

void GBin2TextStream::ApplyEncoding(GEncoding* encoding) {
  TakeEncoding(encoding);
  GBuffer letter;
  GString("A").ConvertTo(encoding, letter);
  if (letter.GetSize() == kUnitBytes) {
    // Without a mark the byte order stays the one of the UTF-16 data read so far, else the machine's.
    if (fUnitSize != kUnitBytes) fSwapBytes = false;
    fUnitSize = kUnitBytes;
    ConsumeUTF16Mark();
  } else {
    fUnitSize = 1;
    fSwapBytes = false;
    if (encoding == GetUTF8Encoding()) ConsumeMark(kUTF8Mark, sizeof kUTF8Mark);
  }
}

bool GBin2TextStream::ConsumeMark(const uint8_t* mark, int32_t size) {
  const int32_t read = fSource->Read(fChunk, size);
  if (read == size && std::memcmp(fChunk.GetData(), mark, static_cast<size_t>(size)) == 0) return true;
  if (read > 0) fSource->Unread(static_cast<uint32_t>(read));
  return false;
}

bool GBin2TextStream::ConsumeUTF16Mark() {
  if (ConsumeMark(kUTF16LowByteFirst, sizeof kUTF16LowByteFirst)) {
    fSwapBytes = !IsLittleEndianMachine();
    return true;
  }
  if (ConsumeMark(kUTF16HighByteFirst, sizeof kUTF16HighByteFirst)) {
    fSwapBytes = IsLittleEndianMachine();
    return true;
  }
  return false;
}

uint16_t GBin2TextStream::EncodeUnit(char character) const {
  const char text[] = {character, '\0'};
  GBuffer encoded;
  const uint32_t status = GString(text).ConvertTo(fEncoding.get(), encoded);
  // An encoding without this character (the Standard encoding has no control characters) keeps its ASCII
  // code, so that no other character turns into a delimiter.
  if (status != kConversionExact || encoded.GetSize() != fUnitSize) return static_cast<uint8_t>(character);
  return fUnitSize == 1 ? encoded.GetData()[0] : GReadUnit(encoded.GetData());
}

void GBin2TextStream::PrepareUnits() {
  // UTF-16, UTF-8 and ASCII give every ASCII character its own code, which spares the conversions (a
  // dictionary block read from a string makes a stream of its own).
  GEncoding* encoding = fEncoding.get();
  const bool asItself =
      encoding == GetUnicodeEncoding() || encoding == GetUTF8Encoding() || encoding == GetASCIIEncoding();
  const auto unitOf = [this, asItself](char character) {
    return asItself ? static_cast<uint16_t>(character) : EncodeUnit(character);
  };
  const uint16_t space = unitOf(' ');
  fTab = unitOf('\t');
  fLineFeed = unitOf('\n');
  fCarriageReturn = unitOf('\r');
  fQuote = unitOf('"');
  fApostrophe = unitOf('\'');
  fBackslash = unitOf('\\');
  fLetterN = unitOf('n');
  fLetterT = unitOf('t');
  fWhiteSpace = UnitSet{{space, fTab, fLineFeed, fCarriageReturn}, 4};
  fBlanks = UnitSet{{space, fTab}, 2};
  fLineEnds = UnitSet{{fLineFeed, fCarriageReturn}, 2};
}

const GBin2TextStream::UnitSet& GBin2TextStream::SetOf(Delimiters delimiters) const {
  switch (delimiters) {
    case Delimiters::kBlanks:
      return fBlanks;
    case Delimiters::kLineEnds:
      return fLineEnds;
    case Delimiters::kWhiteSpace:
      break;
  }
  return fWhiteSpace;
}

int32_t GBin2TextStream::ReadUnits(int32_t units) {
  if (fSource->Read(fChunk, units * fUnitSize) <= 0) {
    GClearBuffer(fChunk);
    return 0;
  }
  if (fUnitSize == kUnitBytes) {
    if (GHasStrayByte(fChunk)) {
      // Complete the last unit. A stray byte at the very end of the data is no unit: it goes back to the
      // source, so that the source stands where the chunk's units end and stepping back lands on a unit.
      GBuffer rest;
      if (fSource->Read(rest, 1) == 1) {
        fChunk.Append(rest);
      } else {
        fSource->Unread(1);
        fChunk.SetSize(fChunk.GetSize() - 1);
      }
    }
    if (fSwapBytes) SwapUnitBytes(fChunk);
  }
  return fChunk.GetSize() / fUnitSize;
}

uint16_t GBin2TextStream::UnitAt(int32_t index) const {
  return fUnitSize == 1 ? fChunk.GetData()[index] : GUnitAt(fChunk, index);
}

int32_t GBin2TextStream::FindEither(int32_t from, int32_t units, uint16_t first, uint16_t second) const {
  const uint8_t* data = fChunk.GetData();
  if (fUnitSize == 1) {
    while (from < units && data[from] != first && data[from] != second) ++from;
  } else {
    while (from < units) {
      const uint16_t unit = GReadUnit(data + from * kUnitBytes);
      if (unit == first || unit == second) break;
      ++from;
    }
  }
  return from;
}

void GBin2TextStream::StepBack(int32_t units) {
  if (units > 0) fSource->Unread(static_cast<uint32_t>(units * fUnitSize));
}

void GBin2TextStream::AppendUnit(uint16_t unit) {
  if (fUnitSize == 1) {
    fText.AppendByte(static_cast<uint8_t>(unit));
  } else {
    fText.AppendUnit(unit);
  }
}

void GBin2TextStream::AppendChunkUnits(int32_t first, int32_t count) {
  if (count > 0) fText.Append(fChunk.GetData() + first * fUnitSize, count * fUnitSize);
}

bool GBin2TextStream::IsValidText(const GBuffer& bytes) const {
  GEncoding* unicode = GetUnicodeEncoding();
  GBuffer converted;
  if (fEncoding == unicode) {
    GEncoding* utf8 = GetUTF8Encoding();
    return utf8 == nullptr || utf8->ConvertFrom(bytes, unicode, converted) == kConversionExact;
  }
  const bool checked = fEncoding == GetASCIIEncoding() || fEncoding == GetMacRomanEncoding() ||
                       fEncoding == GetPDFDocEncoding() || fEncoding == GetWinAnsiEncoding() ||
                       fEncoding == GetUTF8Encoding();
  return !checked || unicode == nullptr || fEncoding->Decode(bytes, unicode, converted) == kConversionExact;
}

void GBin2TextStream::DeliverText(bool checkValidity, GString& out) {
  if (checkValidity && !fText.IsEmpty() && !IsValidText(fText)) GClearBuffer(fText);
  out.AssignBuffer(fText, fEncoding.get(), true);
}

bool GBin2TextStream::ReadUntil(Delimiters delimiters, GString& out) {
  const UnitSet& set = SetOf(delimiters);
  GClearBuffer(fText);
  bool anyRead = false;
  for (int32_t chunk = kFirstTextChunkUnits, units; (units = ReadUnits(chunk)) > 0; chunk = NextTextChunk(chunk)) {
    anyRead = true;
    int32_t end = 0;
    while (end < units && !set.Contains(UnitAt(end))) ++end;
    AppendChunkUnits(0, end);
    if (end < units) {
      StepBack(units - end);  // the delimiter stays unread
      break;
    }
  }
  DeliverText(true, out);
  return anyRead;
}

bool GBin2TextStream::ReadWord(GString& out) {
  SkipBlanks(true);
  return ReadUntil(Delimiters::kWhiteSpace, out);
}

int32_t GBin2TextStream::SkipBlanks(bool includeLineEnds) {
  const UnitSet& set = includeLineEnds ? fWhiteSpace : fBlanks;
  int64_t skipped = 0;
  for (int32_t units; (units = ReadUnits(kSkipChunkUnits)) > 0;) {
    int32_t end = 0;
    while (end < units && set.Contains(UnitAt(end))) ++end;
    skipped += end;
    if (end < units) {
      StepBack(units - end);
      break;
    }
  }
  return static_cast<int32_t>(std::min<int64_t>(skipped, std::numeric_limits<int32_t>::max()));
}

bool GBin2TextStream::ReadLine(GString& out) {
  const bool anyRead = ReadUntil(Delimiters::kLineEnds, out);
  ConsumeLineEnd();
  return anyRead;
}

void GBin2TextStream::ConsumeLineEnd() {
  if (ReadUnits(1) == 0) return;
  const uint16_t unit = UnitAt(0);
  if (unit == fCarriageReturn) {
    if (ReadUnits(1) > 0 && UnitAt(0) != fLineFeed) StepBack(1);
  } else if (unit != fLineFeed) {
    StepBack(1);
  }
}

void GBin2TextStream::AppendEscaped(uint16_t unit) {
  if (unit == fQuote || unit == fApostrophe || unit == fBackslash) {
    AppendUnit(unit);
  } else if (unit == fLetterT) {
    AppendUnit(fTab);
  } else if (unit == fLetterN) {
    AppendUnit(fCarriageReturn);
    AppendUnit(fLineFeed);
  } else {
    AppendUnit(fBackslash);
    AppendUnit(unit);
  }
}

bool GBin2TextStream::ReadQuoted(GString& out) {
  GClearBuffer(fText);
  if (ReadUnits(1) == 0 || UnitAt(0) != fQuote) {
    if (!fChunk.IsEmpty()) StepBack(1);
    DeliverText(false, out);
    return false;
  }
  bool escaped = false;
  bool closed = false;
  for (int32_t chunk = kFirstTextChunkUnits, units; !closed && (units = ReadUnits(chunk)) > 0;
       chunk = NextTextChunk(chunk)) {
    // The units between escapes go into the text as one run each.
    int32_t i = 0;
    if (escaped) {
      AppendEscaped(UnitAt(0));
      escaped = false;
      i = 1;
    }
    while (i < units) {
      const int32_t special = FindEither(i, units, fQuote, fBackslash);
      AppendChunkUnits(i, special - i);
      if (special == units) break;
      if (UnitAt(special) == fQuote) {
        StepBack(units - special - 1);
        closed = true;
        break;
      }
      if (special + 1 == units) {
        escaped = true;  // the escaped unit is in the next piece
        break;
      }
      AppendEscaped(UnitAt(special + 1));
      i = special + 2;
    }
  }
  if (escaped) AppendUnit(fBackslash);  // a backslash at the very end of the data stays in the text
  DeliverText(false, out);
  return closed;
}

int32_t GBin2TextStream::Read(GBuffer& out, int32_t maxBytes) { return fSource->Read(out, maxBytes); }
