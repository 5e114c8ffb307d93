// Fuzz target for the hexadecimal decoder: any bytes are decoded by GHexDecode. The outcome (the bytes, or
// the error kErrorInvalidDataToDecode) must be the same whatever the size of the reads, must match a plain
// reference decoder, and no read may deliver more than asked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/streams/GHexDecode.h"
#include "core/streams/GMemoryInStream.h"
#include "core/text/GTextEscaping.h"

namespace {

struct Outcome {
  std::string bytes;
  int32_t error = 0;
};

Outcome Decode(const GBuffer& text, int32_t readSize) {
  GMemoryInStream source(text);
  GHexDecode decode(source);
  Outcome outcome;
  GBuffer piece;
  try {
    for (int32_t read; (read = decode.Read(piece, readSize)) != GInStream::kEndOfData;) {
      Require(read > 0 && read <= readSize && read == piece.GetSize());
      outcome.bytes.append(reinterpret_cast<const char*>(piece.GetData()), static_cast<size_t>(read));
    }
  } catch (const GException& e) {
    outcome.error = e.GetErrorCode();
  }
  return outcome;
}

int DigitOf(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The ASCIIHexDecode rules written out directly.
Outcome ReferenceDecode(const uint8_t* data, size_t size) {
  Outcome outcome;
  int high = -1;
  for (size_t i = 0; i < size && data[i] != '>'; ++i) {
    if (IsBlankByte(data[i])) continue;
    const int digit = DigitOf(data[i]);
    if (digit < 0) {
      outcome.error = kErrorInvalidDataToDecode;
      return outcome;
    }
    if (high < 0) {
      high = digit;
    } else {
      outcome.bytes += static_cast<char>((high << 4) | digit);
      high = -1;
    }
  }
  if (high >= 0) outcome.bytes += static_cast<char>(high << 4);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxFuzzInputSize) return 0;
  const GBuffer text(data, static_cast<int32_t>(size));
  const Outcome reference = ReferenceDecode(data, size);
  for (int32_t readSize : {1, 3, 1 << 20}) {
    const Outcome outcome = Decode(text, readSize);
    Require(outcome.error == reference.error);
    if (reference.error == 0) Require(outcome.bytes == reference.bytes);
  }
  return 0;
}
