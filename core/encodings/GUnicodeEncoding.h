// GUnicodeEncoding: UTF-16 in the machine's byte order, the pivot of every conversion. Its To* conversions
// map each unit through the inverse static tables of GGlyphTables (no entry: the commercial-at character);
// its glyph operations use the shared glyph tables. Normalize composes the text (canonical composition by
// the system encoding's folding).
#pragma once

#include <vector>

#include "core/encodings/GEncoding.h"
#include "core/encodings/GGlyphTables.h"

class GUnicodeEncoding : public GEncoding {
 public:
  GUnicodeEncoding();

  uint32_t ConvertFrom(const GBuffer& source, GEncoding* sourceEncoding, GBuffer& out) override;
  uint32_t ToPDFDoc(const GBuffer& source, GEncoding* target, GBuffer& out) override;
  uint32_t ToCustom(const GBuffer& source, GEncoding* target, GBuffer& out) override;
  uint32_t ToWinAnsi(const GBuffer& source, GEncoding* target, GBuffer& out) override;
  uint32_t ToASCII(const GBuffer& source, GEncoding* target, GBuffer& out) override;
  uint32_t ToMacRoman(const GBuffer& source, GEncoding* target, GBuffer& out) override;
  // Copies the units; a trailing odd byte is no unit and is dropped with status 2.
  uint32_t Decode(const GBuffer& source, GEncoding* unicode, GBuffer& out) override;
  bool GetGlyphName(const GCharCode& code, GString& name) override;
  // The glyph list's code of the name; a name with "_" not in the list is tried without the "_", then as
  // the concatenation of its components; then a name with a suffix (".sc") is tried without it.
  void GetCharCode(const GString& name, GCharCode& code) override;
  const GString& GetName() const override { return fName; }
  void Normalize(GBuffer& text) override;
  // Twice the number of units before the first zero unit.
  uint32_t GetTextLength(const void* data) const override;

  // The names of a one- or two-byte code, in list order.
  virtual void GetGlyphNames(const GCharCode& code, std::vector<GString>& names);
  virtual bool GetCompatibleChar(const GCharCode& code, GCharCode& compatible);
  // Canonical composition, by the system encoding's folding.
  virtual void Precompose(GBuffer& text);

 private:
  uint32_t ToStaticTable(const GBuffer& source, GStaticTable table, GBuffer& out);

  GString fName;
};
