// Helpers of the stream tests: byte texts as buffers, an output stream into memory, reading a stream to its
// end, and a source that delivers its bytes in small pieces, as filters do.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "core/errors/GException.h"
#include "core/streams/GBufferOutStream.h"
#include "core/streams/GInStream.h"
#include "core/streams/GMemoryInStream.h"
#include "core/text/GString.h"
#include "tests/support/EncodingTestSupport.h"
#include "tests/support/ExceptionTestSupport.h"

// Collects everything written to it; Bytes() gives the bytes as a byte text.
class MemoryOutStream : public GBufferOutStream {
 public:
  std::string Bytes() const { return BytesOf(GetBytes()); }
};

// Delivers the bytes of a memory stream at most fPiece at a time.
class TricklingStream : public GInStream {
 public:
  TricklingStream(const GBuffer& data, int32_t piece) : fSource(data), fPiece(piece) {}
  std::unique_ptr<GInStream> Clone() override { return nullptr; }
  int32_t Read(GBuffer& out, int32_t maxBytes) override {
    return fSource.Read(out, std::min(maxBytes, fPiece));
  }
  void Rewind() override { fSource.Rewind(); }

 private:
  GMemoryInStream fSource;
  int32_t fPiece;
};

// All bytes up to the end of the data, read pieceSize bytes at a time.
inline std::string ReadAll(GInStream& stream, int32_t pieceSize = 4096) {
  std::string bytes;
  GBuffer piece;
  while (stream.Read(piece, pieceSize) > 0) bytes += BytesOf(piece);
  return bytes;
}

// A text of n bytes whose bytes differ from their neighbours, so that a misplaced byte shows.
inline std::string CountingBytes(int32_t n) {
  std::string bytes;
  for (int32_t i = 0; i < n; ++i) bytes += static_cast<char>(i * 7 + i / 256);
  return bytes;
}
