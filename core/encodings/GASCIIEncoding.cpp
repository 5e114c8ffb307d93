#include "core/encodings/GASCIIEncoding.h"

#include "core/encodings/GByteMapping.h"
#include "core/encodings/GGlyphTables.h"
#include "core/text/GUTF16.h"

namespace {
const char kName[] = "ASCIIEncoding";
}  // namespace

GEncoding* GetEncodingNameEncoding() {
  // Never released: its count stays above zero, and the static pointer keeps it reachable to the end.
  static GASCIIEncoding* const encoding = [] {
    auto* names = new GASCIIEncoding(GASCIIEncoding::NamesItselfTag{});
    names->AddRef();
    return names;
  }();
  return encoding;
}

GASCIIEncoding::GASCIIEncoding() : fName(kName, GetEncodingNameEncoding(), true) {}

GASCIIEncoding::GASCIIEncoding(NamesItselfTag) : fName(kName, this, true) {}

uint32_t GASCIIEncoding::ConvertFrom(const GBuffer& source, GEncoding* sourceEncoding, GBuffer& out) {
  if (sourceEncoding == nullptr) {
    GClearBuffer(out);
    return kConversionFailed;
  }
  return sourceEncoding->ToASCII(source, this, out);
}

uint32_t GASCIIEncoding::Decode(const GBuffer& source, GEncoding*, GBuffer& out) {
  return GDecodeBytes(source, out, [](uint8_t byte) { return GGetStaticChar(GStaticTable::kASCII, byte); });
}
