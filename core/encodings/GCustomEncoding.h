// GCustomEncoding: base of the encodings with a UTF-16 mapping of their own (the simple 8-bit encodings and
// the code pages). Converting into one goes through UTF-16 first; when that is not exact, the text is tried
// glyph by glyph: each source character's glyph name looked up in this encoding.
#pragma once

#include "core/encodings/GEncoding.h"

class GCustomEncoding : public GEncoding {
 public:
  uint32_t ConvertFrom(const GBuffer& source, GEncoding* sourceEncoding, GBuffer& out) override;
  // UTF-16 text in this encoding, by the encoding's own mapping: ConvertFrom builds on it, so it cannot be the
  // base's conversion through ConvertFrom.
  uint32_t FromUnicode(const GBuffer& units, GBuffer& out) override = 0;

 private:
  // Converts character by character through glyph names (each UTF-16 unit of a Unicode source, each byte of
  // any other); false at the first character without a glyph name or without a code here.
  bool ConvertByGlyphNames(const GBuffer& source, GEncoding* sourceEncoding, GBuffer& out);
};
