#include "core/encodings/GGlyphTables.h"

#include <algorithm>
#include <array>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/encodings/GGlyphData.h"
#include "core/encodings/GSharedEncodings.h"

namespace {

constexpr uint16_t kBullet = 0x2022;
constexpr uint8_t kWinAnsiBullet = 0x95;
constexpr int32_t kNoByte = -1;

// Room for the tables' nodes and buckets, so that building them takes one allocation (the arena grows
// should the data outgrow it).
constexpr size_t kTableArenaBytes = 512 * 1024;

// The built tables. Their nodes live in one arena; the names of each code are one run of namesByCode, in list
// order.
struct UnicodeTables {
  std::pmr::monotonic_buffer_resource arena{kTableArenaBytes};
  std::pmr::unordered_map<std::string_view, uint16_t> codeOfName{&arena};
  std::vector<const char*> namesByCode;
  std::pmr::unordered_map<uint16_t, GGlyphNames> namesOfCode{&arena};
  std::pmr::unordered_map<uint16_t, uint16_t> compatibleChar{&arena};
};

// The tables while the framework runs; null outside that span.
UnicodeTables* gTables = nullptr;
int gTableBuilds = 0;

// The inverse of a static table: units below 256 index a direct table, the others are found by a binary
// search over the {unit, byte} pairs sorted by unit and then byte, so that the lowest byte of a unit comes
// first.
class InverseTable {
 public:
  explicit InverseTable(const int32_t (&chars)[256]) {
    fDirect.fill(kNoByte);
    for (int32_t byte = 0; byte < 256; ++byte) {
      const int32_t unit = chars[byte];
      if (unit == kNoStaticChar) continue;
      if (unit >= 256) {
        fWide.emplace_back(static_cast<uint16_t>(unit), static_cast<uint8_t>(byte));
      } else if (fDirect[unit] == kNoByte) {
        fDirect[unit] = byte;
      }
    }
    std::sort(fWide.begin(), fWide.end());
  }

  // Makes every look-up of the unit answer the byte.
  void Override(uint16_t unit, uint8_t byte) {
    for (auto& pair : fWide) {
      if (pair.first == unit) pair.second = byte;
    }
  }

  int32_t Find(uint16_t unit) const {
    if (unit < 256) return fDirect[unit];
    const auto found = std::lower_bound(fWide.begin(), fWide.end(), std::make_pair(unit, uint8_t{0}));
    return found != fWide.end() && found->first == unit ? found->second : kNoByte;
  }

 private:
  std::array<int32_t, 256> fDirect;
  std::vector<std::pair<uint16_t, uint8_t>> fWide;
};

const int32_t (&CharsOf(GStaticTable table))[256] {
  switch (table) {
    case GStaticTable::kPDFDoc:
      return kPDFDocChars;
    case GStaticTable::kWinAnsi:
      return kWinAnsiChars;
    case GStaticTable::kMacRoman:
      return kMacRomanChars;
    case GStaticTable::kASCII:
      break;
  }
  return kASCIIChars;
}

const InverseTable& InverseOf(GStaticTable table) {
  static const InverseTable pdfDoc(kPDFDocChars);
  static const InverseTable winAnsi = [] {
    InverseTable inverse(kWinAnsiChars);
    inverse.Override(kBullet, kWinAnsiBullet);  // not 0x7F, the lowest of the codes that show a bullet
    return inverse;
  }();
  static const InverseTable macRoman(kMacRomanChars);
  static const InverseTable ascii(kASCIIChars);
  switch (table) {
    case GStaticTable::kPDFDoc:
      return pdfDoc;
    case GStaticTable::kWinAnsi:
      return winAnsi;
    case GStaticTable::kMacRoman:
      return macRoman;
    case GStaticTable::kASCII:
      break;
  }
  return ascii;
}

// Builds the tables. They are built once per process and kept to its end (a framework that stops and starts
// again finds them built), where the static pointer still reaches them.
UnicodeTables* BuildUnicodeTables() {
  ++gTableBuilds;
  auto* tables = new UnicodeTables;
  tables->codeOfName.reserve(kGlyphListCount);
  // A name listed twice keeps its first code.
  for (size_t i = 0; i < kGlyphListCount; ++i) tables->codeOfName.emplace(kGlyphList[i].name, kGlyphList[i].code);
  // The list's indices grouped by code, each group in list order: sorted keys of code and index.
  std::vector<uint64_t> byCode(kGlyphListCount);
  for (size_t i = 0; i < kGlyphListCount; ++i) byCode[i] = uint64_t{kGlyphList[i].code} << 32 | i;
  std::sort(byCode.begin(), byCode.end());
  tables->namesByCode.reserve(kGlyphListCount);
  for (const uint64_t key : byCode) tables->namesByCode.push_back(kGlyphList[static_cast<uint32_t>(key)].name);
  tables->namesOfCode.reserve(kGlyphListCount);
  for (size_t first = 0; first < byCode.size();) {
    const uint64_t code = byCode[first] >> 32;
    size_t end = first + 1;
    while (end < byCode.size() && byCode[end] >> 32 == code) ++end;
    const GGlyphNames names{tables->namesByCode.data() + first, end - first};
    tables->namesOfCode.emplace(static_cast<uint16_t>(code), names);
    first = end;
  }
  tables->compatibleChar.reserve(kCompatibilityMapCount);
  for (size_t i = 0; i < kCompatibilityMapCount; ++i) {
    tables->compatibleChar.emplace(kCompatibilityMap[i].code, kCompatibilityMap[i].equivalent);
  }
  return tables;
}

}  // namespace

int32_t GGetStaticChar(GStaticTable table, uint8_t byte) { return CharsOf(table)[byte]; }

int32_t GGetStaticByte(GStaticTable table, uint16_t unit) { return InverseOf(table).Find(unit); }

void GBuildUnicodeTables() {
  static UnicodeTables* const built = BuildUnicodeTables();
  gTables = built;
}

void GFreeUnicodeTables() { gTables = nullptr; }

int GGetUnicodeTableBuildCount() { return gTableBuilds; }

bool GLookUpGlyphName(std::string_view name, uint16_t& code) {
  if (gTables == nullptr) return false;
  const auto found = gTables->codeOfName.find(name);
  if (found == gTables->codeOfName.end()) return false;
  code = found->second;
  return true;
}

const GGlyphNames* GLookUpGlyphNames(uint16_t code) {
  if (gTables == nullptr) return nullptr;
  const auto found = gTables->namesOfCode.find(code);
  return found == gTables->namesOfCode.end() ? nullptr : &found->second;
}

bool GLookUpCompatibleChar(uint16_t code, uint16_t& equivalent) {
  if (gTables == nullptr) return false;
  const auto found = gTables->compatibleChar.find(code);
  if (found == gTables->compatibleChar.end()) return false;
  equivalent = found->second;
  return true;
}

size_t GGetGlyphNameCount() { return gTables == nullptr ? 0 : gTables->codeOfName.size(); }

size_t GGetGlyphCodeCount() { return gTables == nullptr ? 0 : gTables->namesOfCode.size(); }

size_t GGetCompatibilityPairCount() { return gTables == nullptr ? 0 : gTables->compatibleChar.size(); }
