#include "core/streams/GMemoryInStream.h"

#include <algorithm>

#include "core/text/GUTF16.h"

GMemoryInStream::GMemoryInStream(const GBuffer& data) : fData(&data) {}

GMemoryInStream::GMemoryInStream(std::shared_ptr<const GBuffer> shared, int32_t position)
    : fData(shared.get()), fShared(std::move(shared)), fPosition(position) {}

std::unique_ptr<GInStream> GMemoryInStream::Clone() {
  if (fShared == nullptr) {
    // An owned copy: copying a GBuffer that merely refers to memory would share that memory.
    fShared = std::make_shared<const GBuffer>(fData->GetData(), fData->GetSize());
    fData = fShared.get();
  }
  return std::unique_ptr<GInStream>(new GMemoryInStream(fShared, fPosition));
}

int32_t GMemoryInStream::Read(GBuffer& out, int32_t maxBytes) {
  GClearBuffer(out);
  if (maxBytes <= 0) return 0;
  if (Remaining() <= 0) return kEndOfData;
  const int32_t count = std::min(maxBytes, Remaining());
  out.Assign(fData->GetData() + fPosition, count);
  fPosition += count;
  return count;
}

int64_t GMemoryInStream::Skip(int64_t count) {
  const int32_t step = static_cast<int32_t>(std::clamp<int64_t>(count, 0, Remaining()));
  fPosition += step;
  return step;
}

void GMemoryInStream::Rewind() {
  fPosition = 0;
  fMark = kNoMark;
}

uint32_t GMemoryInStream::Unread(uint32_t count) {
  const int32_t step = static_cast<int32_t>(std::min<uint32_t>(count, static_cast<uint32_t>(fPosition)));
  fPosition -= step;
  if (fPosition < fMark) fMark = kNoMark;  // stepped back over the mark, as the buffered decorator does
  return static_cast<uint32_t>(step);
}

void GMemoryInStream::Mark() { fMark = fPosition; }

int32_t GMemoryInStream::ResetToMark() {
  if (fMark == kNoMark) return kNoMark;
  const int32_t stepped = fPosition - fMark;
  fPosition = fMark;
  fMark = kNoMark;
  return stepped;
}
