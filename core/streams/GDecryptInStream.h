// GDecryptInStream: descrambles the bytes of its source one by one (GDescrambleByte of GDecryptConstants.h).
// The filter keeps no state between bytes, so skipping, rewinding and cloning are those of the source.
#pragma once

#include <memory>

#include "core/streams/GInStream.h"
#include "core/streams/GStreamLink.h"

class GDecryptInStream : public GInStream {
 public:
  explicit GDecryptInStream(GInStream& source);
  explicit GDecryptInStream(std::unique_ptr<GInStream> source);

  // Null when the source cannot be cloned; the clone owns a clone of the source.
  std::unique_ptr<GInStream> Clone() override;
  int32_t Read(GBuffer& out, int32_t maxBytes) override;
  int64_t Skip(int64_t count) override { return fSource->Skip(count); }
  void Rewind() override { fSource->Rewind(); }

 private:
  GStreamLink<GInStream> fSource;
};
