#include "core/encodings/GUnicodeEncoding.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/encodings/GByteMapping.h"
#include "core/encodings/GCustomEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/encodings/PWinPlatformEncoding.h"
#include "core/text/GUTF16.h"

namespace {

constexpr char kComponentSeparator = '_';
constexpr char kSuffixSeparator = '.';

// A one-byte code stands for the unit of that value, a two-byte code holds one unit.
bool GetCodeUnit(const GCharCode& code, uint16_t& unit) {
  if (code.GetLength() == 1) {
    unit = code.GetData()[0];
    return true;
  }
  if (code.GetLength() == kUnitBytes) {
    unit = GReadUnit(code.GetData());
    return true;
  }
  return false;
}

bool AppendGlyphUnit(std::string_view name, std::u16string& units) {
  uint16_t unit;
  if (!GLookUpGlyphName(name, unit)) return false;
  units.push_back(unit);
  return true;
}

// The units of a glyph name without a suffix: the list's entry; for a name with "_" the entry of the name
// without them, else the concatenation of the entries of its components (f_i is the ligature fi, T_h the two
// letters). Empty when nothing matches.
std::u16string GetNameUnits(std::string_view name) {
  std::u16string units;
  if (AppendGlyphUnit(name, units) || name.find(kComponentSeparator) == std::string_view::npos) return units;
  std::string joined(name);
  joined.erase(std::remove(joined.begin(), joined.end(), kComponentSeparator), joined.end());
  if (AppendGlyphUnit(joined, units)) return units;
  for (size_t start = 0;;) {
    const size_t end = name.find(kComponentSeparator, start);
    if (!AppendGlyphUnit(name.substr(start, end - start), units)) return std::u16string();
    if (end == std::string_view::npos) return units;
    start = end + 1;
  }
}

}  // namespace

GUnicodeEncoding::GUnicodeEncoding() : fName("UnicodeEncoding", GetEncodingNameEncoding(), true) {}

uint32_t GUnicodeEncoding::ConvertFrom(const GBuffer& source, GEncoding* sourceEncoding, GBuffer& out) {
  if (sourceEncoding == nullptr) {
    GClearBuffer(out);
    return kConversionFailed;
  }
  return sourceEncoding->Decode(source, this, out);
}

uint32_t GUnicodeEncoding::ToStaticTable(const GBuffer& source, GStaticTable table, GBuffer& out) {
  return GEncodeUnits(source, out, [table](uint16_t unit) { return GGetStaticByte(table, unit); });
}

uint32_t GUnicodeEncoding::ToPDFDoc(const GBuffer& source, GEncoding*, GBuffer& out) {
  return ToStaticTable(source, GStaticTable::kPDFDoc, out);
}

uint32_t GUnicodeEncoding::ToCustom(const GBuffer& source, GEncoding* target, GBuffer& out) {
  auto* custom = dynamic_cast<GCustomEncoding*>(target);
  if (custom == nullptr) {
    GClearBuffer(out);
    return kConversionFailed;
  }
  return custom->FromUnicode(source, out);
}

uint32_t GUnicodeEncoding::ToWinAnsi(const GBuffer& source, GEncoding*, GBuffer& out) {
  return ToStaticTable(source, GStaticTable::kWinAnsi, out);
}

uint32_t GUnicodeEncoding::ToASCII(const GBuffer& source, GEncoding*, GBuffer& out) {
  return ToStaticTable(source, GStaticTable::kASCII, out);
}

uint32_t GUnicodeEncoding::ToMacRoman(const GBuffer& source, GEncoding*, GBuffer& out) {
  return ToStaticTable(source, GStaticTable::kMacRoman, out);
}

uint32_t GUnicodeEncoding::Decode(const GBuffer& source, GEncoding*, GBuffer& out) {
  if (!GHasStrayByte(source)) {
    out = source;
    return kConversionExact;
  }
  out.Assign(source.GetData(), GUnitCount(source) * kUnitBytes);
  return kConversionReplaced;
}

bool GUnicodeEncoding::GetGlyphName(const GCharCode& code, GString& name) {
  std::vector<GString> names;
  GetGlyphNames(code, names);
  if (names.empty()) return false;
  name = names.front();
  return true;
}

void GUnicodeEncoding::GetGlyphNames(const GCharCode& code, std::vector<GString>& names) {
  names.clear();
  uint16_t unit;
  if (!GetCodeUnit(code, unit)) return;
  const GGlyphNames* found = GLookUpGlyphNames(unit);
  if (found == nullptr) return;
  for (const char* name : *found) names.push_back(MakeGlyphName(name));
}

void GUnicodeEncoding::GetCharCode(const GString& name, GCharCode& code) {
  code.Clear();
  std::string text;
  if (!GetGlyphNameText(name, text)) return;
  std::u16string units = GetNameUnits(text);
  const size_t suffix = text.find(kSuffixSeparator);
  if (units.empty() && suffix != std::string::npos && suffix > 0) {
    units = GetNameUnits(std::string_view(text).substr(0, suffix));
  }
  // A code longer than a character code can hold is no code.
  code.Assign(units.data(), static_cast<int32_t>(units.size() * kUnitBytes));
}

bool GUnicodeEncoding::GetCompatibleChar(const GCharCode& code, GCharCode& compatible) {
  uint16_t unit;
  uint16_t equivalent;
  if (!GetCodeUnit(code, unit) || !GLookUpCompatibleChar(unit, equivalent)) return false;
  compatible.Assign(&equivalent, kUnitBytes);
  return true;
}

void GUnicodeEncoding::Normalize(GBuffer& text) { Precompose(text); }

void GUnicodeEncoding::Precompose(GBuffer& text) {
  PWinPlatformEncodingFactory* factory = GetPlatformEncodingFactory();
  if (factory == nullptr) return;
  GPlatformEncoding* system = factory->GetSystemEncoding();
  if (system != nullptr) system->Fold(text, false);
}

uint32_t GUnicodeEncoding::GetTextLength(const void* data) const {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t units = 0;
  while (GReadUnit(bytes + units * kUnitBytes) != 0) ++units;
  return units * kUnitBytes;
}
