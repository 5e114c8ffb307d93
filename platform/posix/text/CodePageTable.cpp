#include "platform/posix/text/CodePageTable.h"

#include "platform/posix/text/CodePageData.h"

#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <mutex>
#include <vector>

namespace zzplatform {

struct ByteRange {
  int first;
  int last;
};

// Where the mapping of a code page comes from.
struct CodePageSource {
  UINT codePage;
  const char* converterName;  // the ICU converter that carries the mapping
  ByteRange leadBytes[2];     // the lead byte ranges of a double-byte code page; unused ranges stay {0, 0}
  char16_t defaultUnicode;    // Windows' replacement for undefined bytes when decoding
};

namespace {

// The code pages that the system's answers were not recorded for (CodePageData.h): the ANSI code pages come
// from ICU's tables made from Windows' own, the OEM (DOS) code pages from ICU's IBM tables. The lead byte
// ranges are Windows'.
constexpr CodePageSource kCodePages[] = {
    {874, "windows-874-2000", {}, u'?'},
    {936, "windows-936-2000", {{0x81, 0xFE}}, u'?'},
    {949, "windows-949-2000", {{0x81, 0xFE}}, u'?'},
    {950, "windows-950-2000", {{0x81, 0xFE}}, u'?'},
    {1250, "windows-1250", {}, u'?'},
    {1251, "windows-1251", {}, u'?'},
    {1253, "windows-1253", {}, u'?'},
    {1254, "windows-1254", {}, u'?'},
    {1255, "windows-1255", {}, u'?'},
    {1256, "windows-1256", {}, u'?'},
    {1257, "windows-1257", {}, u'?'},
    {1258, "windows-1258", {}, u'?'},
    {437, "ibm-437", {}, u'?'},
    {737, "ibm-737", {}, u'?'},
    {775, "ibm-775", {}, u'?'},
    {850, "ibm-850", {}, u'?'},
    {852, "ibm-852", {}, u'?'},
    {855, "ibm-855", {}, u'?'},
    {857, "ibm-857", {}, u'?'},
    {862, "ibm-862", {}, u'?'},
    {866, "ibm-866", {}, u'?'},
};

struct ByteValue {
  UINT codePage;
  unsigned char byte;
  char16_t unit;
};

// The single bytes where Windows differs from ICU's table: Windows maps the bytes its table leaves
// undefined to private-use characters, and defines a few bytes that ICU leaves out or maps elsewhere.
constexpr ByteValue kWindowsByteValues[] = {
    {437, 0xE6, u'\u00B5'},  {852, 0xAA, u'\u00AC'},  {862, 0xE6, u'\u00B5'},  {1253, 0xAA, u'\uF8F9'},
    {1253, 0xD2, u'\uF8FA'}, {1253, 0xFF, u'\uF8FB'}, {1255, 0xCA, u'\u05BA'},  {1255, 0xD9, u'\uF88D'},
    {1255, 0xDA, u'\uF88E'}, {1255, 0xDB, u'\uF88F'}, {1255, 0xDC, u'\uF890'}, {1255, 0xDD, u'\uF891'},
    {1255, 0xDE, u'\uF892'}, {1255, 0xDF, u'\uF893'}, {1255, 0xFB, u'\uF894'}, {1255, 0xFC, u'\uF895'},
    {1255, 0xFF, u'\uF896'}, {1257, 0xA1, u'\uF8FC'}, {1257, 0xA5, u'\uF8FD'},
};

// The marks of "no character" and "no code" in the tables: a noncharacter, and a code with the lead byte
// 0xFF, which no code page has.
constexpr char16_t kNoChar = 0xFFFF;
constexpr uint16_t kNoCode = 0xFFFF;

// An ICU converter that stops at an unmapped sequence instead of substituting, used to read a mapping out
// one code at a time.
class IcuConverter {
 public:
  explicit IcuConverter(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    fConverter = ucnv_open(name, &status);
    if (U_FAILURE(status)) return;
    ucnv_setToUCallBack(fConverter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(fConverter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  ~IcuConverter() {
    if (fConverter != nullptr) ucnv_close(fConverter);
  }
  IcuConverter(const IcuConverter&) = delete;
  IcuConverter& operator=(const IcuConverter&) = delete;

  bool IsOpen() const { return fConverter != nullptr; }

  // The one UTF-16 unit that exactly these bytes give, or kNoChar.
  char16_t DecodeOne(const char* bytes, int32_t count) {
    UErrorCode status = U_ZERO_ERROR;
    UChar units[2];
    const int32_t length = ucnv_toUChars(fConverter, units, 2, bytes, count, &status);
    return U_SUCCESS(status) && length == 1 ? units[0] : kNoChar;
  }

  // The converter's fallbacks (the best fits of Windows' tables that it carries) in EncodeOne as well.
  void UseFallbacks() { ucnv_setFallback(fConverter, TRUE); }

  // The code that the converter gives a UTF-16 unit, or kNoCode.
  uint16_t EncodeOne(char16_t unit) {
    UErrorCode status = U_ZERO_ERROR;
    char bytes[4];
    const int32_t length = ucnv_fromUChars(fConverter, bytes, sizeof(bytes), &unit, 1, &status);
    if (U_FAILURE(status) || length < 1 || length > 2) return kNoCode;
    const auto first = static_cast<unsigned char>(bytes[0]);
    return length == 1 ? first : static_cast<uint16_t>(first << 8 | static_cast<unsigned char>(bytes[1]));
  }

 private:
  UConverter* fConverter = nullptr;
};

}  // namespace

CodePageTable::CodePageTable(char16_t defaultUnicode, const char* converterName,
                             const RecordedCodePage* recorded)
    : fSingle{}, fDefaultUnicode(defaultUnicode), fConverterName(converterName), fRecorded(recorded) {
  fSingle.fill(kNoChar);
}

std::unique_ptr<CodePageTable> CodePageTable::FromRecord(const RecordedCodePage& page) {
  std::unique_ptr<CodePageTable> table(new CodePageTable(page.pairReplacement, nullptr, &page));
  for (const auto& range : page.leadRanges) {
    for (int byte = range[0]; range[1] != 0 && byte <= range[1]; ++byte) table->fLeadBytes.set(byte);
  }
  std::copy(page.bytes, page.bytes + 256, table->fSingle.begin());
  if (page.pairs != nullptr) {
    table->fDouble.assign(0x10000, kNoChar);
    const char16_t* row = page.pairs;
    for (int lead = 0x80; lead < 0x100; ++lead) {
      if (!table->IsLeadByte(lead)) continue;
      std::copy(row, row + 256, table->fDouble.begin() + (lead << 8));
      row += 256;
    }
  }
  // A character encodes as the lowest code that gives it unless the record names another.
  table->fEncode.assign(0x10000, kNoCode);
  const auto addEncoding = [&table](uint16_t code, char16_t unit) {
    if (unit != kNoChar && table->fEncode[unit] == kNoCode) table->fEncode[unit] = code;
  };
  for (int byte = 0; byte < 0x100; ++byte) addEncoding(static_cast<uint16_t>(byte), table->fSingle[byte]);
  for (size_t code = 0; code < table->fDouble.size(); ++code) {
    addEncoding(static_cast<uint16_t>(code), table->fDouble[code]);
  }
  for (size_t index = 0; index < page.preferredCodeCount; ++index) {
    table->fEncode[page.preferredCodes[index].unit] = page.preferredCodes[index].code;
  }
  return table;
}

std::unique_ptr<CodePageTable> CodePageTable::Build(const CodePageSource& source) {
  IcuConverter converter(source.converterName);
  if (!converter.IsOpen()) return nullptr;
  std::unique_ptr<CodePageTable> table(
      new CodePageTable(source.defaultUnicode, source.converterName, nullptr));
  for (const ByteRange& range : source.leadBytes) {
    for (int byte = range.first; range.last != 0 && byte <= range.last; ++byte) table->fLeadBytes.set(byte);
  }

  // Bytes below 0x80 are ASCII in every supported code page on Windows; ICU's IBM tables would swap some
  // control codes.
  for (int byte = 0; byte < 0x80; ++byte) table->fSingle[byte] = static_cast<char16_t>(byte);
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const char code = static_cast<char>(byte);
    if (!table->IsLeadByte(byte)) table->fSingle[byte] = converter.DecodeOne(&code, 1);
  }
  for (const ByteValue& value : kWindowsByteValues) {
    if (value.codePage == source.codePage) table->fSingle[value.byte] = value.unit;
  }
  if (table->fLeadBytes.any()) {
    table->fDouble.assign(0x10000, kNoChar);
    for (int lead = 0x80; lead < 0x100; ++lead) {
      if (!table->IsLeadByte(lead)) continue;
      for (int trail = 0; trail < 0x100; ++trail) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        table->fDouble[lead << 8 | trail] = converter.DecodeOne(pair, 2);
      }
    }
  }

  // Encoding is the inverse of decoding; where several codes give one character (as in 932, whose NEC and
  // IBM extensions overlap), the converter's choice, which is Windows', wins over the first code.
  table->fEncode.assign(0x10000, kNoCode);
  auto addEncoding = [&table, &converter](uint16_t code, char16_t unit) {
    if (unit == kNoChar) return;
    uint16_t& entry = table->fEncode[unit];
    if (entry == kNoCode || converter.EncodeOne(unit) == code) entry = code;
  };
  for (int byte = 0; byte < 0x100; ++byte) {
    if (!table->IsLeadByte(byte)) addEncoding(static_cast<uint16_t>(byte), table->fSingle[byte]);
  }
  for (size_t code = 0; code < table->fDouble.size(); ++code) {
    addEncoding(static_cast<uint16_t>(code), table->fDouble[code]);
  }
  return table;
}

namespace {

// The normal form of one unit under the normalizer, empty when it cannot be made.
std::u16string NormalFormOf(const UNormalizer2* normalizer, char16_t unit) {
  UErrorCode status = U_ZERO_ERROR;
  UChar form[32];
  const int32_t length = unorm2_normalize(normalizer, &unit, 1, form, 32, &status);
  return U_SUCCESS(status) ? std::u16string(form, form + length) : std::u16string();
}

}  // namespace

// Windows fits a character that the code page lacks to a similar one that it has, unless the caller asks for
// WC_NO_BEST_FIT_CHARS. A recorded code page has the system's own fits. For the others the fits come, in this
// order, from the converter's fallbacks, from a character of the code page whose compatibility form the unit
// is (the micro sign for the Greek mu) or is a space and the unit (the spacing acute accent for the combining
// one), and from the base letter of a decomposed character (A for A with macron).
const std::vector<uint16_t>& CodePageTable::BestFits() const {
  std::call_once(fBestFitMade, [this] { AddBestFits(); });
  return fBestFit;
}

void CodePageTable::AddBestFits() const {
  fBestFit = fEncode;
  if (fRecorded != nullptr) {
    for (size_t index = 0; index < fRecorded->bestFitCount; ++index) {
      fBestFit[fRecorded->bestFits[index].unit] = fRecorded->bestFits[index].code;
    }
    return;
  }
  IcuConverter converter(fConverterName);
  converter.UseFallbacks();
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* compatibility = unorm2_getNFKCInstance(&status);
  const UNormalizer2* decomposition = unorm2_getNFDInstance(&status);
  if (U_FAILURE(status)) return;
  const auto fit = [this](char16_t unit, uint16_t code) {
    if (code != kNoCode && fBestFit[unit] == kNoCode && !U16_IS_SURROGATE(unit)) fBestFit[unit] = code;
  };
  for (uint32_t unit = 0; unit < 0x10000; ++unit) fit(static_cast<char16_t>(unit), converter.EncodeOne(unit));
  for (uint32_t code = 0; code < fEncode.size(); ++code) {
    const char16_t character = code < 0x100 ? fSingle[code] : (fDouble.empty() ? kNoChar : fDouble[code]);
    if (character == kNoChar || (code < 0x100 && IsLeadByte(static_cast<unsigned char>(code)))) continue;
    if (fEncode[character] != code) continue;  // only a character's own code stands for it
    const std::u16string form = NormalFormOf(compatibility, character);
    if (form.size() == 1 && form[0] != character) fit(form[0], static_cast<uint16_t>(code));
    if (form.size() == 2 && form[0] == u' ') fit(form[1], static_cast<uint16_t>(code));
  }
  for (uint32_t unit = 0; unit < 0x10000; ++unit) {
    if (fBestFit[unit] != kNoCode || U16_IS_SURROGATE(unit)) continue;
    const std::u16string form = NormalFormOf(decomposition, static_cast<char16_t>(unit));
    if (form.size() > 1 && !U16_IS_SURROGATE(form[0])) fit(static_cast<char16_t>(unit), fEncode[form[0]]);
  }
}

const CodePageTable* CodePageTable::Find(UINT codePage) {
  // One slot per code page: the recorded ones first, then those of ICU. Each table is built once, by
  // whichever thread needs it first, and never destroyed, so that conversions made while the process exits
  // still find it.
  static const size_t kSlots = kRecordedCodePageCount + std::size(kCodePages);
  static auto* built = new std::deque<std::once_flag>(kSlots);
  static auto* tables = new std::vector<std::unique_ptr<CodePageTable>>(kSlots);
  const auto tableOfSlot = [](size_t slot, auto build) {
    std::call_once((*built)[slot], [slot, &build] { (*tables)[slot] = build(); });
    return (*tables)[slot].get();
  };
  for (size_t index = 0; index < kRecordedCodePageCount; ++index) {
    const RecordedCodePage& page = kRecordedCodePages[index];
    if (page.codePage == codePage) return tableOfSlot(index, [&page] { return FromRecord(page); });
  }
  for (size_t index = 0; index < std::size(kCodePages); ++index) {
    const CodePageSource& source = kCodePages[index];
    if (source.codePage == codePage) {
      return tableOfSlot(kRecordedCodePageCount + index, [&source] { return Build(source); });
    }
  }
  return nullptr;
}

char16_t CodePageTable::SingleByteChar(unsigned char byte, bool strict) const {
  const char16_t unit = fSingle[byte];
  // Windows gives the bytes its table leaves undefined private-use characters, and rejects them when asked
  // to be strict.
  const bool privateUse = unit >= 0xE000 && unit <= 0xF8FF;
  return strict && privateUse ? kNoChar : unit;
}

bool CodePageTable::Decode(const char* bytes, size_t count, bool strict, std::u16string& out) const {
  size_t position = 0;
  while (position < count) {
    const auto byte = static_cast<unsigned char>(bytes[position]);
    char16_t unit = kNoChar;
    size_t used = 1;
    if (!IsLeadByte(byte)) {
      unit = SingleByteChar(byte, strict);
    } else if (position + 1 < count) {
      const auto trail = static_cast<unsigned char>(bytes[position + 1]);
      unit = fDouble[byte << 8 | trail];
      // An undefined pair uses up its second byte as well, whatever it is, except a NUL (the end of a
      // terminated text), as Wine does; Microsoft's documentation says nothing of it.
      if (unit != kNoChar || trail != 0) used = 2;
    }
    if (unit == kNoChar) {
      if (strict) return false;
      unit = fDefaultUnicode;
    }
    out.push_back(unit);
    position += used;
  }
  return true;
}

void CodePageTable::Encode(const char16_t* text, size_t count, const std::string& defaultChar, bool bestFit,
                           std::string& out, bool& usedDefault) const {
  for (size_t position = 0; position < count; ++position) {
    uint16_t code = fEncode[text[position]];
    if (code == kNoCode && bestFit) code = BestFits()[text[position]];
    if (code == kNoCode) {
      out += defaultChar;
      usedDefault = true;
    } else if (code < 0x100) {
      out.push_back(static_cast<char>(code));
    } else {
      out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
    }
  }
}

std::string CodePageTable::DefaultCharFrom(const char* given) const {
  const bool doubleByte = IsLeadByte(static_cast<unsigned char>(given[0])) && given[1] != '\0';
  return std::string(given, doubleByte ? 2 : 1);
}

}  // namespace zzplatform
