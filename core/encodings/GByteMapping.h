// The conversion loops of the table-driven 8-bit encodings: bytes to UTF-16 and UTF-16 to bytes through a
// look-up, with the commercial-at character and status 2 for whatever the look-up cannot map.
#pragma once

#include <cstring>

#include "core/encodings/GEncoding.h"
#include "core/text/GUTF16.h"

// Decodes each byte to the unit that unitOfByte(byte) answers (negative: none).
template <typename UnitOfByte>
uint32_t GDecodeBytes(const GBuffer& source, GBuffer& out, UnitOfByte unitOfByte) {
  GClearBuffer(out);
  const int32_t size = source.GetSize();
  out.Reserve(size * kUnitBytes);
  const uint8_t* bytes = source.GetData();
  uint8_t* to = out.GetData();
  bool replaced = false;  // collected without a branch per byte
  for (int32_t i = 0; i < size; ++i) {
    const int32_t unit = unitOfByte(bytes[i]);
    replaced |= unit < 0;
    const auto value = static_cast<uint16_t>(unit < 0 ? kReplacementChar : unit);
    std::memcpy(to + i * kUnitBytes, &value, kUnitBytes);
  }
  out.SetSize(size * kUnitBytes);
  return replaced ? kConversionReplaced : kConversionExact;
}

// Encodes each UTF-16 unit as the byte that byteOfUnit(unit) answers (negative: none). A trailing odd byte
// of the input is no unit and counts as one character that cannot be mapped.
template <typename ByteOfUnit>
uint32_t GEncodeUnits(const GBuffer& units, GBuffer& out, ByteOfUnit byteOfUnit) {
  GClearBuffer(out);
  const int32_t count = GUnitCount(units);
  out.Reserve(count + 1);
  const uint8_t* from = units.GetData();
  uint8_t* to = out.GetData();
  bool replaced = false;  // collected without a branch per unit
  for (int32_t i = 0; i < count; ++i) {
    const int32_t byte = byteOfUnit(GReadUnit(from + i * kUnitBytes));
    replaced |= byte < 0;
    to[i] = static_cast<uint8_t>(byte < 0 ? kReplacementChar : byte);
  }
  int32_t size = count;
  if (GHasStrayByte(units)) {
    to[size++] = kReplacementChar;
    replaced = true;
  }
  out.SetSize(size);
  return replaced ? kConversionReplaced : kConversionExact;
}
