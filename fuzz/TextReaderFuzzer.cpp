// Fuzz target for the text reader, which reads prefs files, dictionary blocks and string files.
//
// 1. The input is read as such a file is: through a buffered source by a GBin2TextStream in a detected or a
//    chosen encoding, with a script of reader operations chosen by the first two bytes. No operation may
//    throw, a word never holds white space, and the reader always gets to the end of the data.
// 2. The input, taken as UTF-16 text, is written as a quoted string by GText2BinStream and must read back
//    unchanged but for its line ends, which come back as carriage return and line feed.
#include <unicode/uchar.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "core/encodings/GEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/streams/GBin2TextStream.h"
#include "core/streams/GBufferOutStream.h"
#include "core/streams/GBufferedInStreamDecorator.h"
#include "core/streams/GMemoryInStream.h"
#include "core/streams/GText2BinStream.h"
#include "core/text/GUTF16.h"

namespace {

GEncoding* ChosenEncoding(uint8_t choice) {
  switch (choice % 7) {
    case 1:
      return GetASCIIEncoding();
    case 2:
      return GetUTF8Encoding();
    case 3:
      return GetUnicodeEncoding();
    case 4:
      return GetWinAnsiEncoding();
    case 5:
      return GetMacRomanEncoding();
    case 6:
      return GetPDFDocEncoding();
    default:
      return nullptr;  // detect
  }
}

// A text reader over bytes in memory, buffered as files are read.
struct TextReader {
  TextReader(const GBuffer& bytes, GEncoding* encoding)
      : source(bytes),
        buffered(source, GBufferedInStreamDecorator::kMinimumChunkSize),
        text(buffered, encoding) {}
  GMemoryInStream source;
  GBufferedInStreamDecorator buffered;
  GBin2TextStream text;
};

// The units of a string the reader delivered, in the reader's unit size.
bool HoldsWhiteSpace(const GString& text, GEncoding* encoding) {
  const GBuffer& bytes = text.GetBuffer();
  const bool wide = encoding == GetUnicodeEncoding();
  const int32_t count = wide ? GUnitCount(bytes) : bytes.GetSize();
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t unit = wide ? GUnitAt(bytes, i) : bytes.GetData()[i];
    if (unit == ' ' || unit == '\t' || unit == '\n' || unit == '\r') return true;
  }
  return false;
}

void RunScript(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const GBuffer bytes(data + 2, static_cast<int32_t>(size - 2));
  TextReader reader(bytes, ChosenEncoding(data[0]));
  GBin2TextStream& text = reader.text;
  uint32_t state = data[1];
  GString out;
  GBuffer raw;
  for (size_t step = 0; step < 2 * size + 16; ++step) {
    state = state * 1103515245u + 12345u;
    switch ((state >> 16) % 11) {
      case 0:
        if (text.ReadWord(out)) Require(!HoldsWhiteSpace(out, text.GetEncoding()));
        break;
      case 1:
        text.ReadLine(out);
        break;
      case 2:
        text.ReadQuoted(out);
        break;
      case 3:
        text.SkipBlanks(true);
        break;
      case 4:
        text.SkipBlanks(false);
        break;
      case 5:
        text.ReadUntil(GBin2TextStream::Delimiters::kBlanks, out);
        break;
      case 6:
        text.Read(raw, static_cast<int32_t>(state >> 28) + 1);
        break;
      case 7:
        text.Unread((state >> 29) + 1);
        break;
      case 8:
        text.Mark();
        break;
      case 9:
        text.ResetToMark();
        break;
      default:
        text.SetEncoding(ChosenEncoding(static_cast<uint8_t>(state >> 24)));
        break;
    }
    out.GetUTF8();
  }
  // Every line read consumes at least one byte, so the lines end before the bytes do.
  int32_t lines = 0;
  while (text.ReadLine(out)) Require(++lines <= bytes.GetSize());
}

bool IsLineEnd(uint16_t unit) { return unit == '\r' || unit == '\n'; }

// The text with every line end (CR LF, LF CR, a lone CR or LF) made CR LF, as the quoted form reads back.
// Answers false when an escape letter would compose with a following combining mark, since the framework's
// UTF-16 strings are always composed.
bool ExpectedReadBack(const GBuffer& units, GBuffer& expected) {
  const int32_t count = GUnitCount(units);
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t unit = GUnitAt(units, i);
    if (IsLineEnd(unit) || unit == '\t') {
      if (IsLineEnd(unit) && i + 1 < count && IsLineEnd(GUnitAt(units, i + 1)) &&
          GUnitAt(units, i + 1) != unit)
        ++i;
      if (i + 1 < count && u_getCombiningClass(GUnitAt(units, i + 1)) != 0) return false;
    }
    if (IsLineEnd(unit)) {
      expected.AppendUnit('\r');
      expected.AppendUnit('\n');
    } else {
      expected.AppendUnit(unit);
    }
  }
  return true;
}

void CheckQuotedRoundTrip(const uint8_t* data, size_t size) {
  const GString value(data, static_cast<int32_t>(size & ~size_t{1}), GetUnicodeEncoding(), true);
  GBuffer expected;
  if (!ExpectedReadBack(value.GetBuffer(), expected)) return;

  GBufferOutStream written;
  GText2BinStream writer(written, nullptr);
  writer.SetEncoding(GetUnicodeEncoding(), true);
  writer.WriteQuoted(value);
  writer.WriteText(" tail");

  TextReader reader(written.GetBytes(), nullptr);
  Require(reader.text.GetEncoding() == GetUnicodeEncoding());
  GString read;
  Require(reader.text.ReadQuoted(read));
  Require(read.GetUnicode() == expected);
  GString word;
  Require(reader.text.ReadWord(word) && word == GString("tail"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxFuzzInputSize) return 0;
  RunScript(data, size);
  CheckQuotedRoundTrip(data, size);
  return 0;
}
