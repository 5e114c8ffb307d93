// CodePageData: Windows' own mappings of the code pages that the plug-in uses most (1252 and 932), recorded
// from the system's answers by tools/gen_code_page_tables.py into CodePageData.cpp. CodePageTable builds
// these code pages from them; the Windows build's tests hold them against the system call by call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zzplatform {

// A UTF-16 unit and its code: a byte below 0x100, else lead << 8 | trail.
struct CodeMapping {
  uint16_t unit;
  uint16_t code;
};

// One code page as the system answers it. 0xFFFF stands for "no character".
struct RecordedCodePage {
  unsigned codePage;
  uint8_t leadRanges[2][2];  // the lead byte ranges, first and last; unused ranges are {0, 0}
  char16_t pairReplacement;  // what an undefined pair, or a lead byte at the end, decodes to leniently
  const char16_t* bytes;     // 256: each byte on its own, leniently (a private-use character fails strictly)
  const char16_t* pairs;     // 256 per lead byte, in the order of the lead bytes; nullptr without lead bytes
  const CodeMapping* preferredCodes;  // characters of several codes that encode as another than the lowest
  size_t preferredCodeCount;
  const CodeMapping* bestFits;  // characters without a code of their own and the code they fit
  size_t bestFitCount;
};

extern const RecordedCodePage kRecordedCodePages[];
extern const size_t kRecordedCodePageCount;

}  // namespace zzplatform
