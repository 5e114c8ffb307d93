// GEncoding: the polymorphic interface of a text encoding. Every conversion goes through UTF-16 (the Unicode
// encoding) and reports a status built from the kConversion* flags instead of throwing. Encodings are shared,
// reference-counted singletons created at framework start-up.
//
// ConvertFrom is the target's operation; it dispatches on the target's kind by asking the source encoding for
// the matching To* conversion or Decode. Source and out are always different buffers.
#pragma once

#include <cstdint>
#include <string>

#include "core/memory/GThreadSafeRefCount.h"
#include "core/text/GBuffer.h"
#include "core/text/GCharCode.h"
#include "core/text/GString.h"

constexpr uint32_t kConversionExact = 1;
constexpr uint32_t kConversionReplaced = 2;
constexpr uint32_t kConversionFailed = 4;

// The replacement for characters that a target encoding cannot hold.
constexpr uint8_t kReplacementChar = 0x40;

class GEncoding : public GThreadSafeRefCount {
 public:
  ~GEncoding() override = default;

  virtual uint32_t ConvertFrom(const GBuffer& source, GEncoding* sourceEncoding, GBuffer& out) = 0;
  // The To* conversions decode the source and hand the UTF-16 to the Unicode encoding's conversion of the
  // same name; the status is the OR of both steps, and a failed decode ends the conversion with out empty.
  virtual uint32_t ToPDFDoc(const GBuffer& source, GEncoding* target, GBuffer& out);
  virtual uint32_t ToCustom(const GBuffer& source, GEncoding* target, GBuffer& out);
  virtual uint32_t ToWinAnsi(const GBuffer& source, GEncoding* target, GBuffer& out);
  virtual uint32_t ToASCII(const GBuffer& source, GEncoding* target, GBuffer& out);
  virtual uint32_t ToMacRoman(const GBuffer& source, GEncoding* target, GBuffer& out);
  virtual uint32_t Decode(const GBuffer& source, GEncoding* unicode, GBuffer& out) = 0;
  // The glyph operations go through UTF-16 unless an encoding has glyph names of its own: the glyph name of a
  // code is the Unicode encoding's name of the code's exact UTF-16 form; the code of a glyph name is the
  // Unicode encoding's code of the name in this encoding (FromUnicode), kept only when exact.
  virtual bool GetGlyphName(const GCharCode& code, GString& name);
  virtual void GetCharCode(const GString& name, GCharCode& code);
  virtual const GString& GetName() const = 0;
  virtual bool IsNamed(const GString& name) const;
  virtual void Normalize(GBuffer& text);
  virtual uint32_t GetTextLength(const void* data) const;
  // UTF-16 text in this encoding; by default the conversion from the Unicode encoding (ConvertFrom).
  virtual uint32_t FromUnicode(const GBuffer& units, GBuffer& out);
  // True for an encoding whose bytes are read as ASCII text as they stand: a glyph name in it needs no conversion.
  virtual bool IsASCII() const;

 protected:
  // A glyph name as a string in the ASCII encoding (the name encoding while there is no shared one).
  static GString MakeGlyphName(const char* name);
  // The text of a glyph name as ASCII bytes; false when the name has no exact ASCII form.
  static bool GetGlyphNameText(const GString& name, std::string& text);

 private:
  typedef uint32_t (GEncoding::*UnicodeConversion)(const GBuffer&, GEncoding*, GBuffer&);
  uint32_t ConvertThroughUnicode(const GBuffer& source, GEncoding* target, GBuffer& out,
                                 UnicodeConversion conversion);
};

// The encoding of the encodings' own names: an ASCII encoding that lives as long as the process. The names
// cannot be held in the shared encodings: the ASCII encoding's name in ASCII would hold a counted reference
// on its own encoding and keep it alive for ever.
GEncoding* GetEncodingNameEncoding();
