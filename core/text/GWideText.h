// Conversions between GString and std::u16string, the form in which path code edits text unit by unit and
// hands zero-terminated wide text to the platform.
#pragma once

#include <cstring>
#include <string>

#include "core/encodings/GEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/text/GString.h"

// The UTF-16 units of the text. A text that does not decode exactly (an invalid UTF-8 sequence, where the
// decoding stops, a byte that its encoding has no character for, a stray byte of UTF-16) gives the units
// decoded followed by one zero character, so that path code never takes it for the shorter or altered text
// it decodes to: no file name holds a zero, and GToPlatformPathText refuses such a path.
inline std::u16string GToWide(const GString& text) {
  GBuffer units;
  const uint32_t status = text.ConvertTo(GetUnicodeEncoding(), units);
  std::u16string wide(static_cast<size_t>(units.GetSize() / 2), u'\0');
  if (!wide.empty()) std::memcpy(&wide[0], units.GetData(), wide.size() * 2);
  if (status != kConversionExact || units.GetSize() % 2 != 0) wide += u'\0';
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
