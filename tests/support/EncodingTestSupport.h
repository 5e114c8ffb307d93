// Helpers of the encoding tests: byte and UTF-16 texts as buffers, and a conversion with its status.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "core/encodings/GEncoding.h"
#include "core/text/GBuffer.h"
#include "core/text/GCharCode.h"

inline GBuffer BytesBuffer(const std::string& bytes) {
  return GBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

inline GBuffer UnitsBuffer(const std::u16string& units) {
  return GBuffer(units.data(), static_cast<int32_t>(units.size() * 2));
}

inline std::string BytesOf(const GBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), static_cast<size_t>(buffer.GetSize()));
}

inline std::u16string UnitsOf(const void* data, int32_t size) {
  std::u16string units(static_cast<size_t>(size / 2), u'\0');
  if (!units.empty()) std::memcpy(&units[0], data, units.size() * 2);
  return units;
}

inline std::u16string UnitsOf(const GBuffer& buffer) { return UnitsOf(buffer.GetData(), buffer.GetSize()); }

inline std::u16string UnitsOf(const GCharCode& code) { return UnitsOf(code.GetData(), code.GetLength()); }

struct Converted {
  uint32_t status;
  GBuffer out;
};

// The target's ConvertFrom of the source bytes.
inline Converted Convert(GEncoding* source, const GBuffer& bytes, GEncoding* target) {
  Converted result{0, GBuffer()};
  result.status = target->ConvertFrom(bytes, source, result.out);
  return result;
}
