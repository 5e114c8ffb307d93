// GOutStream: the framework's output byte stream. Write takes all bytes of a buffer; positioning, rewinding
// and closing are offered by the streams that can do them (file streams) and do nothing here.
//
// Streams are used by one thread at a time and come from the pooled allocator.
#pragma once

#include <cstdint>

#include "core/memory/GFastAllocator.h"
#include "core/memory/GNonCopyable.h"
#include "core/text/GBuffer.h"

class GOutStream : public GFastAllocatable, private GNonCopyable {
 public:
  virtual ~GOutStream() = default;

  // Writes all bytes of data and answers their count.
  virtual int32_t Write(const GBuffer& data) = 0;
  // Moves the write position offset bytes on and answers the distance moved; 0 here (not supported).
  virtual int64_t Seek(int64_t /*offset*/) { return 0; }
  // Back to position 0; nothing here.
  virtual void Rewind() {}
  // Ends writing; nothing here.
  virtual void Close() {}
};
