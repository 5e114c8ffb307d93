// Conversions between GString and std::u16string, the form in which path code edits text unit by unit and
// hands zero-terminated wide text to the platform.
#pragma once

#include <cstring>
#include <string>

#include "core/encodings/GSharedEncodings.h"
#include "core/text/GString.h"

inline std::u16string GToWide(const GString& text) {
  const GBuffer units = text.GetUnicode();
  std::u16string wide(static_cast<size_t>(units.GetSize() / 2), u'\0');
  if (!wide.empty()) std::memcpy(&wide[0], units.GetData(), wide.size() * 2);
  return wide;
}

inline GString GFromWide(const std::u16string& wide) {
  if (wide.empty()) return GString();
  return GString(wide.data(), static_cast<int32_t>(wide.size() * 2), GetUnicodeEncoding(), true);
}

// Wide text from a platform buffer that holds a zero-terminated text of at most capacity units.
inline GString GFromWideBuffer(const char16_t* buffer, size_t capacity) {
  size_t length = 0;
  while (length < capacity && buffer[length] != u'\0') ++length;
  return GFromWide(std::u16string(buffer, length));
}
