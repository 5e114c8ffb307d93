// GSimpleEncoding: an 8-bit encoding defined code by code: each of the 256 codes may have a glyph name and a
// UTF-16 character. Decoding and FromUnicode map through these (no character or no code: the commercial-at
// character); the glyph operations answer the codes' own names. Subclasses fill the codes with SetCode when
// they are constructed; the encoding is immutable afterwards.
#pragma once

#include <string>
#include <unordered_map>

#include "core/encodings/GCustomEncoding.h"
#include "core/encodings/GGlyphData.h"

class GSimpleEncoding : public GCustomEncoding {
 public:
  uint32_t Decode(const GBuffer& source, GEncoding* unicode, GBuffer& out) override;
  uint32_t FromUnicode(const GBuffer& units, GBuffer& out) override;
  // The name of a defined one-byte code.
  bool GetGlyphName(const GCharCode& code, GString& name) override;
  // The one-byte code of a glyph name, or an empty code.
  void GetCharCode(const GString& name, GCharCode& code) override;
  const GString& GetName() const override { return fName; }

 protected:
  explicit GSimpleEncoding(const char* name);

  // Stores a code. A non-empty glyph name becomes the code's name and defines the code, and maps to the code
  // unless an earlier code has it; a character (kNoStaticChar: none) becomes the code's character and maps
  // to the code unless an earlier code has it.
  void SetCode(uint8_t code, const char* glyphName, int32_t unit);
  // Stores a code with the character of its glyph name in the glyph list.
  void SetNamedCode(uint8_t code, const char* glyphName);
  // Stores the encoded codes of one column of the Latin character set.
  void SetLatinColumn(uint8_t GLatinCharsetRow::*column);
  // Stores the characters of a static table for the given codes, without names.
  void SetStaticChars(const int32_t (&chars)[256], uint8_t first, uint8_t last);

 private:
  struct CodeEntry {
    GString glyphName;
    bool defined = false;
    int32_t unit = kNoStaticChar;
  };

  GString fName;
  CodeEntry fCodes[256];
  std::unordered_map<std::string, uint8_t> fCodeOfName;
  std::unordered_map<uint16_t, uint8_t> fCodeOfUnit;
};
