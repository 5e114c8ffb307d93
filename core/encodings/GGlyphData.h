// GGlyphData: the generated character tables behind the text encodings (core/GGlyphData.cpp, written by
// tools/gen_glyph_tables.py from the Adobe glyph lists, the PDF Reference's encoding tables and Unicode
// data). GGlyphTables turns them into look-up structures at framework start-up.
#pragma once

#include <cstddef>
#include <cstdint>

// One {UTF-16 code, glyph name} pair of the glyph list.
struct GGlyphPair {
  uint16_t code;
  const char* name;
};

// A character and the one character it is a compatibility equivalent of.
struct GCompatibilityPair {
  uint16_t code;
  uint16_t equivalent;
};

// One row of the Latin character set: a glyph name and its codes (0 = not encoded).
struct GLatinCharsetRow {
  const char* name;
  uint8_t standard;
  uint8_t macRoman;
  uint8_t winAnsi;
  uint8_t pdfDoc;
};

struct GCodeNamePair {
  uint8_t code;
  const char* name;
};

// The Adobe Glyph List's single-code names in list order, then every dingbat twice (Unicode character name,
// then glyph name). The first kAdobeGlyphListCount pairs are the Adobe Glyph List.
extern const GGlyphPair kGlyphList[];
extern const size_t kGlyphListCount;
extern const size_t kAdobeGlyphListCount;

// Sorted by code.
extern const GCompatibilityPair kCompatibilityMap[];
extern const size_t kCompatibilityMapCount;

// Byte -> UTF-16 tables; kNoStaticChar where a byte has no character.
constexpr int32_t kNoStaticChar = -1;
extern const int32_t kPDFDocChars[256];
extern const int32_t kWinAnsiChars[256];
extern const int32_t kMacRomanChars[256];
extern const int32_t kASCIIChars[256];

extern const GLatinCharsetRow kLatinCharset[];
extern const size_t kLatinCharsetCount;

extern const GCodeNamePair kMacExpertEncoding[];
extern const size_t kMacExpertEncodingCount;
