// GASCIIEncoding: 7-bit ASCII, the default encoding of new strings. Decoding maps the bytes 0x07-0x7F to
// themselves; the other bytes have no character and become the commercial-at character. Glyph names are
// those of the Unicode encoding, kept only where ASCII holds the character exactly.
#pragma once

#include "core/encodings/GEncoding.h"

class GASCIIEncoding : public GEncoding {
 public:
  GASCIIEncoding();

  uint32_t ConvertFrom(const GBuffer& source, GEncoding* sourceEncoding, GBuffer& out) override;
  uint32_t Decode(const GBuffer& source, GEncoding* unicode, GBuffer& out) override;
  const GString& GetName() const override { return fName; }
  bool IsASCII() const override { return true; }

 private:
  friend GEncoding* GetEncodingNameEncoding();
  struct NamesItselfTag {};
  // The encoding of the encodings' names, whose own name is in itself.
  explicit GASCIIEncoding(NamesItselfTag);

  GString fName;
};
