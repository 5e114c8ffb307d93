// CodePageTable: one Windows single- or double-byte code page as lookup tables, bytes to UTF-16 and UTF-16
// to bytes, with Windows' treatment of undefined bytes. A table is built on first use, from the system's
// recorded answers for the code pages that have them (CodePageData.h) and from ICU's converter for the
// others, and is read-only afterwards, so every thread may use it without a lock.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace zzplatform {

struct CodePageSource;
struct RecordedCodePage;

class CodePageTable {
 public:
  // The table of a code page number (CP_ACP and the like already resolved), or nullptr when the layer does
  // not support the code page.
  static const CodePageTable* Find(UINT codePage);

  // Appends the UTF-16 text of the bytes to out. A byte sequence that the code page leaves undefined makes a
  // strict decoding answer false; a lenient one gives Windows' replacement for it and goes on.
  bool Decode(const char* bytes, size_t count, bool strict, std::u16string& out) const;

  // Appends the code page text of UTF-16 units to out. A unit the code page cannot hold gives, with bestFit,
  // its best fit when it has one (as Windows maps the Greek mu to the micro sign of 1252), and otherwise
  // defaultChar, which sets usedDefault; lone surrogates and each half of a pair never fit.
  void Encode(const char16_t* text, size_t count, const std::string& defaultChar, bool bestFit,
              std::string& out, bool& usedDefault) const;

  // The bytes of a caller's default character: its first byte, with the second one too when the first is a
  // lead byte.
  std::string DefaultCharFrom(const char* given) const;

 private:
  CodePageTable(char16_t defaultUnicode, const char* converterName, const RecordedCodePage* recorded);
  // Takes the mapping of the code page from the system's recorded answers.
  static std::unique_ptr<CodePageTable> FromRecord(const RecordedCodePage& page);
  // Reads the mapping of the code page out of its converter; nullptr when the converter cannot be opened.
  static std::unique_ptr<CodePageTable> Build(const CodePageSource& source);
  // The codes by UTF-16 unit with the best fits of the units without a code of their own, made on first
  // need: few texts meet such a unit, and finding the fits reads the whole of Unicode.
  const std::vector<uint16_t>& BestFits() const;
  // Fills fBestFit (see BestFits).
  void AddBestFits() const;

  bool IsLeadByte(unsigned char byte) const { return fLeadBytes[byte]; }
  // The character of a non-lead byte; the "no character" mark when the strict rules reject it.
  char16_t SingleByteChar(unsigned char byte, bool strict) const;

  std::array<char16_t, 256> fSingle;
  std::bitset<256> fLeadBytes;
  std::vector<char16_t> fDouble;  // by lead << 8 | trail; empty for a single-byte code page
  std::vector<uint16_t> fEncode;  // by UTF-16 unit: a byte below 0x100, else lead << 8 | trail
  mutable std::vector<uint16_t> fBestFit;  // fEncode and the units that only fit a code of another character
  mutable std::once_flag fBestFitMade;
  char16_t fDefaultUnicode;  // Windows' replacement for undefined bytes when decoding
  const char* fConverterName;  // the ICU converter of the code page, for the best fits; nullptr if recorded
  const RecordedCodePage* fRecorded;  // the system's answers the table was made of, with their best fits
};

}  // namespace zzplatform
