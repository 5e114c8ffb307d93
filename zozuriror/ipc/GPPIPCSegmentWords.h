// What the directory and mailbox code shares on segments: word access at a fixed offset (the cursor is set,
// the word read or written, with the segment's errors kErrorNoDataToRead / kErrorNoSpaceToWrite for an offset
// that leaves the data area), and GIPSegmentLock, which holds a segment's lock for one compound step.
#pragma once

#include <cstdint>

#include "zozuriror/ipc/GIPSharedSegment.h"

inline uint32_t ReadWordAt(GIPSharedSegment& segment, int32_t offset) {
  uint32_t value = 0;
  segment.SetCursor(offset);
  segment.ReadU32(value);
  return value;
}

inline void WriteWordAt(GIPSharedSegment& segment, int32_t offset, uint32_t value) {
  segment.SetCursor(offset);
  segment.WriteU32(value);
}

class GIPSegmentLock {
 public:
  explicit GIPSegmentLock(GIPSharedSegment& segment) : fSegment(segment) { fSegment.Lock(); }
  ~GIPSegmentLock() { fSegment.Unlock(); }
  GIPSegmentLock(const GIPSegmentLock&) = delete;
  GIPSegmentLock& operator=(const GIPSegmentLock&) = delete;

 private:
  GIPSharedSegment& fSegment;
};
