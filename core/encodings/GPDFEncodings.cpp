#include "core/encodings/GPDFEncodings.h"

#include "core/encodings/GGlyphData.h"

namespace {

constexpr uint8_t kWinAnsiBullet = 0x95;
constexpr uint16_t kBullet = 0x2022;
constexpr uint8_t kLastControl = 0x1F;

}  // namespace

// The line-structure controls (tab, line feed, carriage return) are taken from the static tables, so that
// text with line breaks survives a round trip through WinAnsi and PDFDoc.
GWinAnsiEncoding::GWinAnsiEncoding() : GSimpleEncoding("WinAnsiEncoding") {
  SetCode(kWinAnsiBullet, "bullet", kBullet);
  SetLatinColumn(&GLatinCharsetRow::winAnsi);
  SetStaticChars(kWinAnsiChars, 0, kLastControl);
}

GMacRomanEncoding::GMacRomanEncoding() : GSimpleEncoding("MacRomanEncoding") {
  SetLatinColumn(&GLatinCharsetRow::macRoman);
  SetStaticChars(kMacRomanChars, 0, 255);
}

GPDFDocEncoding::GPDFDocEncoding() : GSimpleEncoding("PDFDocEncoding") {
  SetLatinColumn(&GLatinCharsetRow::pdfDoc);
  SetStaticChars(kPDFDocChars, 0, kLastControl);
}

GStandardEncoding::GStandardEncoding() : GSimpleEncoding("StandardEncoding") {
  SetLatinColumn(&GLatinCharsetRow::standard);
}

GMacExpertEncoding::GMacExpertEncoding() : GSimpleEncoding("MacExpertEncoding") {
  for (size_t i = 0; i < kMacExpertEncodingCount; ++i) {
    SetNamedCode(kMacExpertEncoding[i].code, kMacExpertEncoding[i].name);
  }
}
