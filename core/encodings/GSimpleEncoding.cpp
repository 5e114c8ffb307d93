#include "core/encodings/GSimpleEncoding.h"

#include "core/encodings/GByteMapping.h"
#include "core/encodings/GGlyphTables.h"
#include "core/encodings/GSharedEncodings.h"

GSimpleEncoding::GSimpleEncoding(const char* name) : fName(name, GetEncodingNameEncoding(), true) {}

void GSimpleEncoding::SetCode(uint8_t code, const char* glyphName, int32_t unit) {
  CodeEntry& entry = fCodes[code];
  if (glyphName != nullptr && glyphName[0] != '\0') {
    entry.glyphName = MakeGlyphName(glyphName);
    entry.defined = true;
    fCodeOfName.emplace(glyphName, code);
  }
  if (unit != kNoStaticChar) {
    entry.unit = unit;
    fCodeOfUnit.emplace(static_cast<uint16_t>(unit), code);
  }
}

void GSimpleEncoding::SetNamedCode(uint8_t code, const char* glyphName) {
  uint16_t unit;
  SetCode(code, glyphName, GLookUpGlyphName(glyphName, unit) ? unit : kNoStaticChar);
}

void GSimpleEncoding::SetLatinColumn(uint8_t GLatinCharsetRow::*column) {
  for (size_t i = 0; i < kLatinCharsetCount; ++i) {
    const GLatinCharsetRow& row = kLatinCharset[i];
    if (row.*column != 0) SetNamedCode(row.*column, row.name);
  }
}

void GSimpleEncoding::SetStaticChars(const int32_t (&chars)[256], uint8_t first, uint8_t last) {
  for (int32_t code = first; code <= last; ++code) {
    if (chars[code] != kNoStaticChar) SetCode(static_cast<uint8_t>(code), nullptr, chars[code]);
  }
}

namespace {

// A long text is converted through a compact table of its own, filled once for the text: the characters of
// the codes, and the codes of the units below U+0100 (where nearly all characters of these encodings lie),
// which would otherwise cost a hash look-up each. A short text is not worth filling the table.
constexpr int32_t kCharsWorthATable = 1024;
constexpr int32_t kTableSize = 256;

}  // namespace

uint32_t GSimpleEncoding::Decode(const GBuffer& source, GEncoding*, GBuffer& out) {
  if (source.GetSize() < kCharsWorthATable) {
    return GDecodeBytes(source, out, [this](uint8_t byte) { return fCodes[byte].unit; });
  }
  int32_t unitOfByte[kTableSize];
  for (int32_t code = 0; code < kTableSize; ++code) unitOfByte[code] = fCodes[code].unit;
  return GDecodeBytes(source, out, [&unitOfByte](uint8_t byte) { return unitOfByte[byte]; });
}

uint32_t GSimpleEncoding::FromUnicode(const GBuffer& units, GBuffer& out) {
  const auto codeOfUnit = [this](uint16_t unit) {
    const auto found = fCodeOfUnit.find(unit);
    return found == fCodeOfUnit.end() ? -1 : int32_t{found->second};
  };
  if (GUnitCount(units) < kCharsWorthATable) return GEncodeUnits(units, out, codeOfUnit);
  int32_t codeOfLowUnit[kTableSize];
  for (int32_t unit = 0; unit < kTableSize; ++unit) {
    codeOfLowUnit[unit] = codeOfUnit(static_cast<uint16_t>(unit));
  }
  return GEncodeUnits(units, out, [&codeOfLowUnit, &codeOfUnit](uint16_t unit) {
    return unit < kTableSize ? codeOfLowUnit[unit] : codeOfUnit(unit);
  });
}

bool GSimpleEncoding::GetGlyphName(const GCharCode& code, GString& name) {
  if (code.GetLength() != 1) return false;
  const CodeEntry& entry = fCodes[code.GetData()[0]];
  if (!entry.defined) return false;
  name = entry.glyphName;
  return true;
}

void GSimpleEncoding::GetCharCode(const GString& name, GCharCode& code) {
  code.Clear();
  std::string text;
  if (!GetGlyphNameText(name, text)) return;
  const auto found = fCodeOfName.find(text);
  if (found != fCodeOfName.end()) code = GCharCode(found->second);
}
