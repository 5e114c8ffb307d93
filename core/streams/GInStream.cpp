#include "core/streams/GInStream.h"

#include <algorithm>

int64_t GInStream::Skip(int64_t count) {
  GBuffer discarded;
  int64_t skipped = 0;
  while (skipped < count) {
    const int32_t piece = static_cast<int32_t>(std::min<int64_t>(count - skipped, kSkipChunkBytes));
    const int32_t read = Read(discarded, piece);
    if (read <= 0) break;
    skipped += read;
  }
  return skipped;
}
