#include "core/encodings/GEncoding.h"

#include <cstring>

#include "core/encodings/GSharedEncodings.h"
#include "core/text/GUTF16.h"

uint32_t GEncoding::ConvertThroughUnicode(const GBuffer& source, GEncoding* target, GBuffer& out,
                                          UnicodeConversion conversion) {
  GClearBuffer(out);
  GEncoding* unicode = GetUnicodeEncoding();
  if (unicode == nullptr) return kConversionFailed;
  GBuffer units;
  const uint32_t status = Decode(source, unicode, units);
  if ((status & kConversionFailed) != 0) return status;
  return status | (unicode->*conversion)(units, target, out);
}

uint32_t GEncoding::ToPDFDoc(const GBuffer& source, GEncoding* target, GBuffer& out) {
  return ConvertThroughUnicode(source, target, out, &GEncoding::ToPDFDoc);
}

uint32_t GEncoding::ToCustom(const GBuffer& source, GEncoding* target, GBuffer& out) {
  return ConvertThroughUnicode(source, target, out, &GEncoding::ToCustom);
}

uint32_t GEncoding::ToWinAnsi(const GBuffer& source, GEncoding* target, GBuffer& out) {
  return ConvertThroughUnicode(source, target, out, &GEncoding::ToWinAnsi);
}

uint32_t GEncoding::ToASCII(const GBuffer& source, GEncoding* target, GBuffer& out) {
  return ConvertThroughUnicode(source, target, out, &GEncoding::ToASCII);
}

uint32_t GEncoding::ToMacRoman(const GBuffer& source, GEncoding* target, GBuffer& out) {
  return ConvertThroughUnicode(source, target, out, &GEncoding::ToMacRoman);
}

bool GEncoding::IsNamed(const GString& name) const { return GetName() == name; }

void GEncoding::Normalize(GBuffer&) {}

uint32_t GEncoding::GetTextLength(const void* data) const {
  return static_cast<uint32_t>(std::strlen(static_cast<const char*>(data)));
}

GString GEncoding::MakeGlyphName(const char* name) {
  GEncoding* ascii = GetASCIIEncoding();
  return GString(name, ascii != nullptr ? ascii : GetEncodingNameEncoding(), true);
}

bool GEncoding::GetGlyphNameText(const GString& name, std::string& text) {
  GEncoding* encoding = name.GetEncoding();
  if (encoding == nullptr) return false;
  GBuffer bytes;
  // ASCII text is taken as it is: a byte outside ASCII matches no glyph name anyway.
  if (encoding->IsASCII()) {
    bytes = name.GetBuffer();
  } else {
    GEncoding* ascii = GetASCIIEncoding();
    if (ascii == nullptr || name.ConvertTo(ascii, bytes) != kConversionExact) return false;
  }
  text.assign(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
  return true;
}

bool GEncoding::GetGlyphName(const GCharCode& code, GString& name) {
  GEncoding* unicode = GetUnicodeEncoding();
  if (unicode == nullptr || code.IsEmpty()) return false;
  GBuffer units;
  if (Decode(GBuffer(code.GetData(), code.GetLength()), unicode, units) != kConversionExact) return false;
  return unicode->GetGlyphName(GCharCode(units), name);
}

void GEncoding::GetCharCode(const GString& name, GCharCode& code) {
  code.Clear();
  GEncoding* unicode = GetUnicodeEncoding();
  if (unicode == nullptr) return;
  GCharCode unicodeCode;
  unicode->GetCharCode(name, unicodeCode);
  if (unicodeCode.IsEmpty()) return;
  GBuffer bytes;
  if (FromUnicode(GBuffer(unicodeCode.GetData(), unicodeCode.GetLength()), bytes) == kConversionExact) {
    code = GCharCode(bytes);
  }
}

uint32_t GEncoding::FromUnicode(const GBuffer& units, GBuffer& out) {
  return ConvertFrom(units, GetUnicodeEncoding(), out);
}

bool GEncoding::IsASCII() const { return false; }
