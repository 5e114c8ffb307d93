#include "core/streams/GBufferedInStreamDecorator.h"

#include <algorithm>
#include <limits>

#include "core/text/GUTF16.h"

namespace {

uint32_t ClampChunkSize(uint32_t size) {
  return std::clamp(size, GBufferedInStreamDecorator::kMinimumChunkSize,
                    GBufferedInStreamDecorator::kMaximumChunkSize);
}

}  // namespace

GBufferedInStreamDecorator::GBufferedInStreamDecorator(GInStream& source, uint32_t chunkSize)
    : fChunkSize(ClampChunkSize(chunkSize)), fSource(source) {}

GBufferedInStreamDecorator::GBufferedInStreamDecorator(std::unique_ptr<GInStream> source, uint32_t chunkSize)
    : fChunkSize(ClampChunkSize(chunkSize)), fSource(std::move(source)) {}

std::unique_ptr<GInStream> GBufferedInStreamDecorator::Clone() {
  std::unique_ptr<GInStream> sourceClone = fSource->Clone();
  if (sourceClone == nullptr) return nullptr;
  // The source clone stands behind the buffered chunks, so the clone takes copies of them.
  auto clone = std::make_unique<GBufferedInStreamDecorator>(std::move(sourceClone), fChunkSize);
  clone->fCurrent = GBuffer(fCurrent.GetData(), fCurrent.GetSize());
  clone->fPrevious = GBuffer(fPrevious.GetData(), fPrevious.GetSize());
  clone->fInPrevious = fInPrevious;
  clone->fCursor = fCursor;
  return clone;
}

bool GBufferedInStreamDecorator::FetchChunk() {
  const int32_t chunkSize = static_cast<int32_t>(fChunkSize);
  if (fSource->Read(fSpare, chunkSize) <= 0) return false;
  // Sources may deliver less than asked before their end (filters); fill the chunk up.
  while (fSpare.GetSize() < chunkSize && fSource->Read(fPiece, chunkSize - fSpare.GetSize()) > 0) {
    fSpare.Append(fPiece);
  }
  return true;
}

int32_t GBufferedInStreamDecorator::Read(GBuffer& out, int32_t maxBytes) {
  GClearBuffer(out);
  if (maxBytes <= 0) return 0;
  while (out.GetSize() < maxBytes) {
    const GBuffer& chunk = fInPrevious ? fPrevious : fCurrent;
    const int32_t available = chunk.GetSize() - fCursor;
    if (available > 0) {
      const int32_t count = std::min(available, maxBytes - out.GetSize());
      out.Append(chunk.GetData() + fCursor, count);
      fCursor += count;
    } else if (fInPrevious) {
      fInPrevious = false;  // re-enter the current chunk
      fCursor = 0;
    } else if (FetchChunk()) {
      // The current chunk becomes the previous one; the old previous one's storage takes the next chunk.
      fPrevious.Swap(fCurrent);
      fCurrent.Swap(fSpare);
      fCursor = 0;
    } else {
      break;
    }
  }
  if (out.IsEmpty()) return kEndOfData;
  AdvanceMark(out.GetSize());
  return out.GetSize();
}

void GBufferedInStreamDecorator::AdvanceMark(int32_t delivered) {
  if (fSinceMark == kNoMark) return;
  // Saturates: so far back the mark is out of reach anyway.
  fSinceMark = static_cast<int32_t>(
      std::min<int64_t>(int64_t{fSinceMark} + delivered, std::numeric_limits<int32_t>::max()));
}

uint32_t GBufferedInStreamDecorator::Unread(uint32_t count) {
  uint32_t stepped = 0;
  auto stepBack = [&]() {
    const uint32_t step = std::min(count - stepped, static_cast<uint32_t>(fCursor));
    fCursor -= static_cast<int32_t>(step);
    stepped += step;
  };
  if (!fInPrevious) {
    stepBack();
    if (stepped < count && fCursor == 0 && !fPrevious.IsEmpty()) {
      fInPrevious = true;
      fCursor = fPrevious.GetSize();
    }
  }
  if (fInPrevious) stepBack();
  if (fSinceMark != kNoMark) {
    const int64_t since = int64_t{fSinceMark} - stepped;
    fSinceMark = since < 0 ? kNoMark : static_cast<int32_t>(since);
  }
  return stepped;
}

void GBufferedInStreamDecorator::Mark() { fSinceMark = 0; }

int32_t GBufferedInStreamDecorator::ResetToMark() {
  const int32_t since = fSinceMark;
  if (since < 1) {
    fSinceMark = kNoMark;
    return since;
  }
  const uint32_t stepped = Unread(static_cast<uint32_t>(since));
  fSinceMark = kNoMark;
  return static_cast<int32_t>(stepped);
}

void GBufferedInStreamDecorator::Rewind() {
  fSource->Rewind();
  GClearBuffer(fCurrent);
  GClearBuffer(fPrevious);
  fInPrevious = false;
  fCursor = 0;
  fSinceMark = kNoMark;
}
