#include "core/streams/GHexDecode.h"

#include <algorithm>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/text/GTextEscaping.h"
#include "core/text/GUTF16.h"

namespace {

constexpr uint8_t kEndMark = '>';
// The largest piece of text read at a time; each decoded byte takes at least two characters.
constexpr int64_t kMaxTextChunk = 1048576;

int32_t DigitValue(uint8_t character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return -1;
}

}  // namespace

GHexDecode::GHexDecode(GInStream& source) : fSource(source) {}

GHexDecode::GHexDecode(std::unique_ptr<GInStream> source) : fSource(std::move(source)) {}

std::unique_ptr<GInStream> GHexDecode::Clone() {
  std::unique_ptr<GInStream> sourceClone = fSource->Clone();
  if (sourceClone == nullptr) return nullptr;
  auto clone = std::make_unique<GHexDecode>(std::move(sourceClone));
  clone->fEnded = fEnded;
  clone->fHighDigit = fHighDigit;
  return clone;
}

int32_t GHexDecode::Read(GBuffer& out, int32_t maxBytes) {
  GClearBuffer(out);
  if (maxBytes <= 0) return 0;
  while (!fEnded && out.GetSize() < maxBytes) {
    const int64_t wanted = std::min<int64_t>(2 * int64_t{maxBytes - out.GetSize()}, kMaxTextChunk);
    if (fSource->Read(fText, static_cast<int32_t>(wanted)) <= 0 || !DecodeText(out)) FinishData(out);
  }
  return out.IsEmpty() ? kEndOfData : out.GetSize();
}

bool GHexDecode::DecodeText(GBuffer& out) {
  const uint8_t* text = fText.GetData();
  for (int32_t i = 0; i < fText.GetSize(); ++i) {
    const uint8_t character = text[i];
    if (IsBlankByte(character)) continue;
    if (character == kEndMark) return false;
    const int32_t digit = DigitValue(character);
    if (digit < 0) throw GSimpleException(kErrorInvalidDataToDecode);
    if (fHighDigit < 0) {
      fHighDigit = digit;
    } else {
      out.AppendByte(static_cast<uint8_t>((fHighDigit << 4) | digit));
      fHighDigit = -1;
    }
  }
  return true;
}

void GHexDecode::FinishData(GBuffer& out) {
  if (fHighDigit >= 0) out.AppendByte(static_cast<uint8_t>(fHighDigit << 4));
  fHighDigit = -1;
  fEnded = true;
}

void GHexDecode::Rewind() {
  fSource->Rewind();
  fEnded = false;
  fHighDigit = -1;
}
