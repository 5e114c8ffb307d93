// GUTF8Encoding: UTF-8. Converting to UTF-8 decodes the source to UTF-16 and writes each unit, a surrogate
// pair as one four-byte sequence and any other unit (a lone surrogate too) in at most three bytes. Decoding
// fails on a malformed or cut-off sequence and keeps the units decoded before it; overlong forms are
// accepted. No byte-order mark is written or skipped here (streams handle it).
#pragma once

#include "core/encodings/GEncoding.h"

class GUTF8Encoding : public GEncoding {
 public:
  GUTF8Encoding();

  uint32_t ConvertFrom(const GBuffer& source, GEncoding* sourceEncoding, GBuffer& out) override;
  uint32_t Decode(const GBuffer& source, GEncoding* unicode, GBuffer& out) override;
  const GString& GetName() const override { return fName; }

  // Appends the UTF-16 units as UTF-8; a trailing odd byte is not a unit and is left out.
  static void WriteUTF8(const GBuffer& units, GBuffer& out);

 private:
  GString fName;
};
