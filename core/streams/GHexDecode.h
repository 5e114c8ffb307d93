// GHexDecode: decodes hexadecimal text read from its source (the ASCIIHexDecode rules of PDF). Blank bytes
// are ignored, each pair of hexadecimal digits gives one byte (the first digit the high half), and ">" ends
// the data; an unpaired last digit before the end gets a zero low half. Any other character throws
// kErrorInvalidDataToDecode.
#pragma once

#include <memory>

#include "core/streams/GInStream.h"
#include "core/streams/GStreamLink.h"

class GHexDecode : public GInStream {
 public:
  explicit GHexDecode(GInStream& source);
  explicit GHexDecode(std::unique_ptr<GInStream> source);

  // Null when the source cannot be cloned; the clone owns a clone of the source.
  std::unique_ptr<GInStream> Clone() override;
  // Delivers up to maxBytes decoded bytes; kEndOfData after the end mark or the end of the source.
  int32_t Read(GBuffer& out, int32_t maxBytes) override;
  // Rewinds the source and starts decoding afresh.
  void Rewind() override;

 private:
  // Decodes the characters in fText into out; false when the end mark was met.
  bool DecodeText(GBuffer& out);
  void FinishData(GBuffer& out);

  GStreamLink<GInStream> fSource;
  bool fEnded = false;
  int32_t fHighDigit = -1;  // the first digit of a pair whose second digit has not been read yet
  GBuffer fText;
};
