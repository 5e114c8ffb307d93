#include "core/text/GTextEscaping.h"

#include "core/encodings/GSharedEncodings.h"
#include "core/text/GUTF16.h"

namespace {

constexpr uint16_t kTab = '\t';
constexpr uint16_t kLineFeed = '\n';
constexpr uint16_t kCarriageReturn = '\r';
constexpr uint16_t kQuote = '"';
constexpr uint16_t kBackslash = '\\';

bool IsLineEndUnit(uint16_t unit) { return unit == kLineFeed || unit == kCarriageReturn; }

void AppendEscape(GBuffer& out, uint16_t letter) {
  out.AppendUnit(kBackslash);
  out.AppendUnit(letter);
}

GString UnicodeText(const GBuffer& units) { return GString(units, GetUnicodeEncoding(), true); }

}  // namespace

void EscapeText(GString& text) {
  const GBuffer units = text.GetUnicode();
  const int32_t count = GUnitCount(units);
  GBuffer escaped;
  escaped.Reserve(units.GetSize() + units.GetSize() / 8);
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t unit = GUnitAt(units, i);
    if (unit == kTab) {
      AppendEscape(escaped, 't');
    } else if (IsLineEndUnit(unit)) {
      // CR LF and LF CR are one line end; CR CR and LF LF are two.
      if (i + 1 < count && IsLineEndUnit(GUnitAt(units, i + 1)) && GUnitAt(units, i + 1) != unit) ++i;
      AppendEscape(escaped, 'n');
    } else if (unit == kQuote || unit == kBackslash) {
      AppendEscape(escaped, unit);
    } else {
      escaped.AppendUnit(unit);
    }
  }
  text = UnicodeText(escaped);
}

void QuoteText(GString& text) {
  EscapeText(text);
  GBuffer quoted;
  quoted.AppendUnit(kQuote);
  quoted.Append(text.GetBuffer());
  quoted.AppendUnit(kQuote);
  text = UnicodeText(quoted);
}

void SplitText(const GString& text, const GString& separator, GArray<GString>& out, bool keepEmpty) {
  out.RemoveAll();
  const GBuffer units = text.GetUnicode();
  const GBuffer pattern = separator.GetUnicode();
  const int32_t patternUnits = GUnitCount(pattern);
  int32_t start = 0;
  while (true) {
    const int32_t at = patternUnits == 0 ? -1 : units.Find(pattern, start, true);
    const int32_t end = at < 0 ? GUnitCount(units) : at;
    if (end > start || keepEmpty)
      out.Append(UnicodeText(units.Mid(start * kUnitBytes, (end - start) * kUnitBytes)));
    if (at < 0) break;
    start = at + patternUnits;
  }
}

bool IsBlankByte(uint8_t byte) {
  switch (byte) {
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
    case 32:
      return true;
    default:
      return false;
  }
}
