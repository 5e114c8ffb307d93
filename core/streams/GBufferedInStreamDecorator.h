// GBufferedInStreamDecorator: reads its source in chunks and keeps the current and the previous chunk, so
// that readers on top can step back over bytes already delivered (Unread) and return to a mark. Stepping
// back reaches into the previous chunk once; bytes before it are gone.
//
// A chunk is filled completely unless the source ends, and it is never smaller than kMinimumChunkSize. So a
// read of up to one chunk can always be stepped back in full, which the text reader relies on when it gives
// back what it over-read.
#pragma once

#include <memory>

#include "core/streams/GInStream.h"
#include "core/streams/GStreamLink.h"

class GBufferedInStreamDecorator : public GBufferedInStream {
 public:
  // The text reader's largest read (256 UTF-16 units) must fit one chunk.
  static constexpr uint32_t kMinimumChunkSize = 512;
  static constexpr uint32_t kMaximumChunkSize = 0x40000000;

  // chunkSize is kept within kMinimumChunkSize and kMaximumChunkSize.
  GBufferedInStreamDecorator(GInStream& source, uint32_t chunkSize);
  GBufferedInStreamDecorator(std::unique_ptr<GInStream> source, uint32_t chunkSize);

  // Null when the source cannot be cloned; the clone owns a clone of the source.
  std::unique_ptr<GInStream> Clone() override;
  int32_t Read(GBuffer& out, int32_t maxBytes) override;
  // Rewinds the source too and discards both chunks and the mark.
  void Rewind() override;
  uint32_t Unread(uint32_t count) override;
  void Mark() override;
  // Answers the distance actually stepped back, which is less than the bytes read since the mark when the
  // mark lies before the buffered data.
  int32_t ResetToMark() override;

  uint32_t GetChunkSize() const { return fChunkSize; }

 private:
  // Fills fSpare with up to one chunk from the source; false when the source delivered nothing.
  bool FetchChunk();
  void AdvanceMark(int32_t delivered);

  uint32_t fChunkSize;
  GStreamLink<GInStream> fSource;
  GBuffer fCurrent;
  GBuffer fPrevious;
  GBuffer fSpare;            // storage for the next chunk
  GBuffer fPiece;            // one source read while a chunk is being filled
  bool fInPrevious = false;  // the reader stepped back into fPrevious and re-reads it
  int32_t fCursor = 0;       // read position in fPrevious when fInPrevious, else in fCurrent
  int32_t fSinceMark = kNoMark;
};
