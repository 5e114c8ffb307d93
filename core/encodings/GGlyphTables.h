// GGlyphTables: the character tables of the Unicode encoding and of the 8-bit PDF encodings.
//
// The glyph tables (glyph name -> UTF-16 code, code -> all its glyph names in list order, and the
// compatibility map) are hash maps built from the generated data of GGlyphData by the process's first
// GBuildUnicodeTables (framework start-up) and kept to the process's end; GFreeUnicodeTables (shut-down)
// withdraws them and a later start-up gives the same tables again. Outside that span every look-up finds
// nothing. The four static byte tables and their inverses are constants that are always available.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The static 256-entry byte -> UTF-16 tables.
enum class GStaticTable { kPDFDoc, kWinAnsi, kMacRoman, kASCII };

// The UTF-16 character of a byte, or kNoStaticChar (GGlyphData.h) when the byte has none.
int32_t GGetStaticChar(GStaticTable table, uint8_t byte);
// The byte of a UTF-16 unit, or -1 when no byte gives it. When several bytes give the unit the lowest wins,
// except that WinAnsi always gives 0x95 for the bullet U+2022.
int32_t GGetStaticByte(GStaticTable table, uint16_t unit);

// The UTF-16 code of a glyph name of the glyph list; false when the list has no such name.
bool GLookUpGlyphName(std::string_view name, uint16_t& code);
// The glyph names of one UTF-16 code, in list order.
struct GGlyphNames {
  const char* const* first;
  size_t count;

  const char* const* begin() const { return first; }
  const char* const* end() const { return first + count; }
};
// The glyph names of a UTF-16 code; null when it has none.
const GGlyphNames* GLookUpGlyphNames(uint16_t code);
// The character that a code is a compatibility equivalent of; false when it is none.
bool GLookUpCompatibleChar(uint16_t code, uint16_t& equivalent);

// How many times this process built the tables (for diagnostics: once, however often the framework starts).
int GGetUnicodeTableBuildCount();
// Sizes of the built tables (0 while they are not built).
size_t GGetGlyphNameCount();
size_t GGetGlyphCodeCount();
size_t GGetCompatibilityPairCount();
