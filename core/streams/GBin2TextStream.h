// GBin2TextStream: the text reader. It reads the bytes of a buffered source as text in one encoding, 8-bit
// (one byte per unit) or UTF-16 (two bytes per unit), and delivers words, lines and quoted strings as
// GStrings in that encoding. Without a given encoding it detects one from a byte-order mark (UTF-16 in either
// order, UTF-8) and otherwise uses the system's code page.
//
// The reader takes small chunks from its source and steps back over what it read beyond the text it
// delivers, so the source must support Unread for at least one chunk (a GBufferedInStreamDecorator or a
// GMemoryInStream does). The reader never consumes a delimiter that ends a text; the end of the data is not
// an error: the operations answer false. An odd byte at the end of UTF-16 data is no unit: the text ends
// before it, and it stays unread in the source.
#pragma once

#include <memory>

#include "core/memory/GRefPtr.h"
#include "core/streams/GInStream.h"
#include "core/streams/GStreamLink.h"
#include "core/text/GString.h"

class GEncoding;

class GBin2TextStream : public GInStream {
 public:
  enum class Delimiters {
    kWhiteSpace,  // space, tab, line feed, carriage return
    kBlanks,      // space, tab
    kLineEnds,    // line feed, carriage return
  };

  // A null encoding means: detect it from the data at the current position.
  GBin2TextStream(GBufferedInStream& source, GEncoding* encoding);
  GBin2TextStream(std::unique_ptr<GBufferedInStream> source, GEncoding* encoding);
  ~GBin2TextStream() override;

  // Switches to the encoding from the current position on. A byte-order mark that fits the encoding is
  // consumed (and for UTF-16 sets the byte order); null detects the encoding as at construction.
  void SetEncoding(GEncoding* encoding);
  GEncoding* GetEncoding() const { return fEncoding.get(); }

  // Reads up to the first unit of the set, which stays unread. The text is delivered in the stream's
  // encoding; text that is not valid in that encoding (see IsValidText) is delivered empty. Answers whether
  // any byte was available.
  bool ReadUntil(Delimiters delimiters, GString& out);
  // Skips white space, then reads up to the next white space. False at the end of the data.
  bool ReadWord(GString& out);
  // Skips blanks, and line ends too when includeLineEnds; answers the number of units skipped.
  int32_t SkipBlanks(bool includeLineEnds);
  // Reads up to the next line end and consumes it (carriage return, optionally followed by line feed, or a
  // single line feed). False at the end of the data.
  bool ReadLine(GString& out);
  // Reads a string in double quotes and resolves its escapes: \" \' \\ \t, and \n for the platform line end
  // (carriage return, line feed); a backslash before any other unit stays with it. Answers false, consuming
  // nothing, when no double quote is next; answers false too when the data ends before the closing quote,
  // and then delivers the text collected up to there.
  bool ReadQuoted(GString& out);

  // Null: a text reader cannot be cloned.
  std::unique_ptr<GInStream> Clone() override { return nullptr; }
  // The source's bytes as they stand (no byte swapping).
  int32_t Read(GBuffer& out, int32_t maxBytes) override;
  // Does nothing: the encoding was detected at the current position of the source.
  void Rewind() override {}
  uint32_t Unread(uint32_t count) { return fSource->Unread(count); }
  void Mark() { fSource->Mark(); }
  int32_t ResetToMark() { return fSource->ResetToMark(); }

 private:
  // A few units in the stream's encoding.
  struct UnitSet {
    uint16_t units[4];
    int32_t count;
    bool Contains(uint16_t unit) const;
  };

  void DetectEncoding();
  void ApplyEncoding(GEncoding* encoding);
  void TakeEncoding(GEncoding* encoding);
  // Reads and consumes a byte sequence when the source starts with it, otherwise steps back.
  bool ConsumeMark(const uint8_t* mark, int32_t size);
  bool ConsumeUTF16Mark();
  uint16_t EncodeUnit(char character) const;
  void PrepareUnits();
  const UnitSet& SetOf(Delimiters delimiters) const;

  // Reads up to units units into fChunk (swapped to the machine's order); answers the number of whole units
  // read, 0 at the end of the data. The source is left behind the last whole unit.
  int32_t ReadUnits(int32_t units);
  uint16_t UnitAt(int32_t index) const;
  // The index of the first unit of fChunk from from on (below units) that is first or second; units when
  // none is.
  int32_t FindEither(int32_t from, int32_t units, uint16_t first, uint16_t second) const;
  void StepBack(int32_t units);
  void AppendUnit(uint16_t unit);
  // Appends the count units of fChunk from the unit first on to the text.
  void AppendChunkUnits(int32_t first, int32_t count);
  void ConsumeLineEnd();
  void AppendEscaped(uint16_t unit);
  // True when the bytes are text of the stream's encoding: for the 8-bit PDF encodings, ASCII and UTF-8 they
  // must decode without replacement; UTF-16 must convert to UTF-8 without replacement; others pass.
  bool IsValidText(const GBuffer& bytes) const;
  void DeliverText(bool checkValidity, GString& out);

  GStreamLink<GBufferedInStream> fSource;
  GRefPtr<GEncoding> fEncoding;
  int32_t fUnitSize = 1;
  bool fSwapBytes = false;  // UTF-16 data whose byte order differs from the machine's
  UnitSet fWhiteSpace{};
  UnitSet fBlanks{};
  UnitSet fLineEnds{};
  uint16_t fQuote = 0;
  uint16_t fApostrophe = 0;
  uint16_t fBackslash = 0;
  uint16_t fTab = 0;
  uint16_t fCarriageReturn = 0;
  uint16_t fLineFeed = 0;
  uint16_t fLetterN = 0;
  uint16_t fLetterT = 0;
  GBuffer fChunk;  // the last piece read from the source
  GBuffer fText;   // the text being collected
};
