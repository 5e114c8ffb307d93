// Helpers for UTF-16 text held in byte buffers (machine byte order). Buffers need not be aligned for 16-bit
// access, so units are read and written byte-wise.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/text/GBuffer.h"

constexpr int32_t kUnitBytes = 2;

inline uint16_t GReadUnit(const uint8_t* bytes) {
  uint16_t unit;
  std::memcpy(&unit, bytes, kUnitBytes);
  return unit;
}

inline uint16_t GUnitAt(const GBuffer& text, int32_t index) {
  return GReadUnit(text.GetData() + index * kUnitBytes);
}

// The number of whole units; a trailing odd byte is not a unit.
inline int32_t GUnitCount(const GBuffer& text) { return text.GetSize() / kUnitBytes; }

inline bool GHasStrayByte(const GBuffer& text) { return text.GetSize() % kUnitBytes != 0; }

inline bool GIsHighSurrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool GIsLowSurrogate(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Empties a buffer and keeps its storage for the next content.
inline void GClearBuffer(GBuffer& buffer) { buffer.Assign(nullptr, 0); }
