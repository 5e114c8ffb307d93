#include "core/encodings/GCustomEncoding.h"

#include "core/encodings/GUnicodeEncoding.h"
#include "core/text/GUTF16.h"

uint32_t GCustomEncoding::ConvertFrom(const GBuffer& source, GEncoding* sourceEncoding, GBuffer& out) {
  if (sourceEncoding == nullptr) {
    GClearBuffer(out);
    return kConversionFailed;
  }
  const uint32_t status = sourceEncoding->ToCustom(source, this, out);
  if (status == kConversionExact) return status;
  GBuffer byGlyphNames;
  if (!ConvertByGlyphNames(source, sourceEncoding, byGlyphNames)) return status;
  out.Swap(byGlyphNames);
  return kConversionExact;
}

bool GCustomEncoding::ConvertByGlyphNames(const GBuffer& source, GEncoding* sourceEncoding, GBuffer& out) {
  const bool byUnits = dynamic_cast<GUnicodeEncoding*>(sourceEncoding) != nullptr;
  if (byUnits && GHasStrayByte(source)) return false;
  const int32_t characterBytes = byUnits ? kUnitBytes : 1;
  GString name;
  GCharCode code;
  for (int32_t at = 0; at < source.GetSize(); at += characterBytes) {
    if (!sourceEncoding->GetGlyphName(GCharCode(source.GetData() + at, characterBytes), name)) return false;
    GetCharCode(name, code);
    if (code.IsEmpty()) return false;
    out.Append(code.GetData(), code.GetLength());
  }
  return true;
}
