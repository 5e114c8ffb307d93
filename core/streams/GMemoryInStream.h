// GMemoryInStream: reads the bytes of a GBuffer. The stream reads the caller's buffer in place (the caller
// keeps it alive and unchanged while the stream is used); the first Clone copies the bytes into a counted
// holder that the stream and all its clones share, so that clones may outlive the caller's buffer.
#pragma once

#include <memory>

#include "core/streams/GInStream.h"

class GMemoryInStream : public GBufferedInStream {
 public:
  explicit GMemoryInStream(const GBuffer& data);

  std::unique_ptr<GInStream> Clone() override;
  int32_t Read(GBuffer& out, int32_t maxBytes) override;
  // Advances by up to the number of bytes left.
  int64_t Skip(int64_t count) override;
  void Rewind() override;
  // Never steps back before position 0.
  uint32_t Unread(uint32_t count) override;
  void Mark() override;
  int32_t ResetToMark() override;

 private:
  GMemoryInStream(std::shared_ptr<const GBuffer> shared, int32_t position);

  int32_t Remaining() const { return fData->GetSize() - fPosition; }

  const GBuffer* fData;                    // the caller's buffer, or the shared copy once there is one
  std::shared_ptr<const GBuffer> fShared;  // the copy shared with clones; null until the first Clone
  int32_t fPosition = 0;
  int32_t fMark = kNoMark;
};
