#include "core/streams/GDecryptInStream.h"

#include "core/streams/GDecryptConstants.h"

GDecryptInStream::GDecryptInStream(GInStream& source) : fSource(source) {}

GDecryptInStream::GDecryptInStream(std::unique_ptr<GInStream> source) : fSource(std::move(source)) {}

std::unique_ptr<GInStream> GDecryptInStream::Clone() {
  std::unique_ptr<GInStream> sourceClone = fSource->Clone();
  if (sourceClone == nullptr) return nullptr;
  return std::make_unique<GDecryptInStream>(std::move(sourceClone));
}

int32_t GDecryptInStream::Read(GBuffer& out, int32_t maxBytes) {
  const int32_t count = fSource->Read(out, maxBytes);
  if (count <= 0) return count;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(out.GetTerminatedData());  // owned storage to write into
  for (int32_t i = 0; i < out.GetSize(); ++i) bytes[i] = GDescrambleByte(bytes[i]);
  return count;
}
