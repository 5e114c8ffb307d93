// GBufferOutStream: an output stream that collects everything written to it in a GBuffer, so that a text
// can be built completely before it goes anywhere.
#pragma once

#include "core/streams/GOutStream.h"
#include "core/text/GBuffer.h"

class GBufferOutStream : public GOutStream {
 public:
  int32_t Write(const GBuffer& data) override {
    fBytes.Append(data);
    return data.GetSize();
  }
  const GBuffer& GetBytes() const { return fBytes; }

 private:
  GBuffer fBytes;
};
