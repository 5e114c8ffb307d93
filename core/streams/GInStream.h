// GInStream: the framework's input byte stream. A stream delivers its bytes in chunks into a GBuffer; the end
// of the data is never an exception: Read answers kEndOfData. GBufferedInStream adds stepping back over bytes
// already delivered and returning to a mark, which the text reader needs to give back what it over-read.
//
// Streams are used by one thread at a time and come from the pooled allocator.
#pragma once

#include <cstdint>
#include <memory>

#include "core/memory/GFastAllocator.h"
#include "core/memory/GNonCopyable.h"
#include "core/text/GBuffer.h"

class GInStream : public GFastAllocatable, private GNonCopyable {
 public:
  static constexpr int32_t kEndOfData = -1;
  // The largest piece the generic Skip reads at a time.
  static constexpr int32_t kSkipChunkBytes = 1048576;

  virtual ~GInStream() = default;

  // An independent reader of the same data, starting at the same position; null when the stream cannot be
  // cloned.
  virtual std::unique_ptr<GInStream> Clone() = 0;
  // Replaces the content of out by up to maxBytes next bytes and answers their count; kEndOfData (out empty)
  // when no byte was available. A count of 0 or less asks for nothing and answers 0.
  virtual int32_t Read(GBuffer& out, int32_t maxBytes) = 0;
  // Advances by up to count bytes without delivering them and answers how far it got. This version reads
  // and discards pieces of at most kSkipChunkBytes until count is reached or the data ends.
  virtual int64_t Skip(int64_t count);
  // Back to the first byte; a mark is cleared.
  virtual void Rewind() = 0;
};

class GBufferedInStream : public GInStream {
 public:
  static constexpr int32_t kNoMark = -1;

  // Steps back over up to count bytes already delivered, as far as the buffered data allows; answers the
  // distance actually stepped.
  virtual uint32_t Unread(uint32_t count) = 0;
  // Remembers the current position.
  virtual void Mark() = 0;
  // Returns to the mark, stepping back over the bytes read since, and clears it. Answers the distance
  // stepped back, or kNoMark when there was no mark.
  virtual int32_t ResetToMark() = 0;
};
