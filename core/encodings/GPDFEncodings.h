// The five 8-bit encodings of PDF text and fonts, built from the Latin character set and MacExpertEncoding
// tables of the PDF Reference (GGlyphData).
#pragma once

#include "core/encodings/GSimpleEncoding.h"

// WinAnsiEncoding: the Latin table's WinAnsi column (0xA0 is a second space, 0xAD a second hyphen; U+2022 is
// always 0x95), plus tab, line feed and carriage return.
class GWinAnsiEncoding : public GSimpleEncoding {
 public:
  GWinAnsiEncoding();
};

// MacRomanEncoding: the Latin table's MacRoman column (0xCA is a second space), plus the controls 0x00-0x1F
// and 0x7F.
class GMacRomanEncoding : public GSimpleEncoding {
 public:
  GMacRomanEncoding();
};

// PDFDocEncoding: the Latin table's PDFDoc column, plus tab, line feed and carriage return.
class GPDFDocEncoding : public GSimpleEncoding {
 public:
  GPDFDocEncoding();
};

// StandardEncoding: the Latin table's Standard column.
class GStandardEncoding : public GSimpleEncoding {
 public:
  GStandardEncoding();
};

// MacExpertEncoding: the expert glyphs (small capitals, old-style figures, fractions ...).
class GMacExpertEncoding : public GSimpleEncoding {
 public:
  GMacExpertEncoding();
};
