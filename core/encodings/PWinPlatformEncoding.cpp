#include "core/encodings/PWinPlatformEncoding.h"

#include <cstring>
#include <string>

#include "core/text/GUTF16.h"
#include "platform/WinAPI.h"

namespace {

constexpr int kLocaleNumberLength = 20;
constexpr uint32_t kUTF7CodePage = 65000;
const char kDefaultChar[] = {static_cast<char>(kReplacementChar), 0};

std::u16string CopyUnits(const GBuffer& text) {
  std::u16string units(static_cast<size_t>(GUnitCount(text)), u'\0');
  if (!units.empty()) std::memcpy(&units[0], text.GetData(), units.size() * kUnitBytes);
  return units;
}

void AssignUnits(GBuffer& out, const char16_t* units, int count) { out.Assign(units, count * kUnitBytes); }

}  // namespace

PWinPlatformEncoding::PWinPlatformEncoding(uint32_t codePage)
    : fCodePage(codePage), fName("WinPlatformEncoding_CodePage", GetEncodingNameEncoding(), true) {
  GBuffer number;
  number.SetUnsigned(codePage);
  fName.Append(GString(number.GetData(), number.GetSize(), GetEncodingNameEncoding(), true));
}

bool PWinPlatformEncoding::TakesNoFlags() const { return fCodePage == CP_UTF8 || fCodePage == kUTF7CodePage; }

uint32_t PWinPlatformEncoding::Decode(const GBuffer& source, GEncoding*, GBuffer& out) {
  GClearBuffer(out);
  // The platform rejects an empty input; there is nothing to convert.
  if (source.IsEmpty()) return kConversionExact;
  const auto* bytes = reinterpret_cast<const char*>(source.GetData());
  const int size = source.GetSize();
  std::u16string units(static_cast<size_t>(size), u'\0');  // no code page gives more units than bytes
  // UTF-8 and UTF-7 reject the composition flag: their text comes as it is.
  const DWORD composition = TakesNoFlags() ? 0 : MB_PRECOMPOSED;
  int count = MultiByteToWideChar(fCodePage, composition | MB_ERR_INVALID_CHARS, bytes, size, WinText(&units[0]), size);
  if (count > 0) {
    AssignUnits(out, units.data(), count);
    return kConversionExact;
  }
  count = MultiByteToWideChar(fCodePage, composition, bytes, size, WinText(&units[0]), size);
  if (count > 0) AssignUnits(out, units.data(), count);
  return kConversionFailed;
}

uint32_t PWinPlatformEncoding::FromUnicode(const GBuffer& units, GBuffer& out) {
  GClearBuffer(out);
  const std::u16string text = CopyUnits(units);
  const uint32_t strayByte = GHasStrayByte(units) ? kConversionReplaced : 0;
  if (text.empty()) return strayByte == 0 ? kConversionExact : strayByte;
  const int count = static_cast<int>(text.size());
  // UTF-8 and UTF-7 take no default character: the platform rejects one.
  const bool takesDefaultChar = !TakesNoFlags();
  const char* defaultChar = takesDefaultChar ? kDefaultChar : nullptr;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultOut = takesDefaultChar ? &usedDefault : nullptr;
  // As many bytes as the UTF-16 input has suffice for the single- and double-byte code pages; for the
  // others (UTF-8, GB18030) the text is measured and converted again when that is too little.
  std::string bytes(text.size() * kUnitBytes, '\0');
  int written = WideCharToMultiByte(fCodePage, 0, WinText(text.data()), count, &bytes[0],
                                    static_cast<int>(bytes.size()), defaultChar, usedDefaultOut);
  if (written == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    const int needed =
        WideCharToMultiByte(fCodePage, 0, WinText(text.data()), count, nullptr, 0, defaultChar, nullptr);
    if (needed > 0) {
      bytes.assign(static_cast<size_t>(needed), '\0');
      written = WideCharToMultiByte(fCodePage, 0, WinText(text.data()), count, &bytes[0], needed, defaultChar,
                                    usedDefaultOut);
    }
  }
  if (written <= 0) return kConversionFailed;
  out.Assign(bytes.data(), written);
  if (usedDefault || strayByte != 0) return kConversionReplaced;
  return kConversionExact;
}

void PWinPlatformEncoding::Fold(GBuffer& text, bool compatibility) {
  const std::u16string source = CopyUnits(text);
  if (source.empty()) return;
  const DWORD flags = compatibility ? MAP_FOLDCZONE : MAP_PRECOMPOSED;
  const int count = static_cast<int>(source.size());
  const int length = FoldStringW(flags, WinText(source.data()), count, nullptr, 0);
  if (length <= 0) return;
  std::u16string folded(static_cast<size_t>(length), u'\0');
  const int written = FoldStringW(flags, WinText(source.data()), count, WinText(&folded[0]), length);
  if (written > 0) AssignUnits(text, folded.data(), written);
}

GPlatformEncoding* PWinPlatformEncodingFactory::GetSystemEncoding() {
  GCriticalSectionLock lock(fLock);
  if (fSystemEncoding == nullptr) {
    if (fSystemCodePage == kUnknownCodePage) fSystemCodePage = ReadSystemCodePage();
    fSystemEncoding = GetEncodingLocked(fSystemCodePage);
  }
  return fSystemEncoding;
}

GPlatformEncoding* PWinPlatformEncodingFactory::GetJapaneseEncoding() {
  GCriticalSectionLock lock(fLock);
  if (fJapaneseEncoding == nullptr) fJapaneseEncoding = GetEncodingLocked(kJapaneseCodePage);
  return fJapaneseEncoding;
}

GPlatformEncoding* PWinPlatformEncodingFactory::GetChineseEncoding() {
  return GetEncodingForCodePage(kChineseCodePage);
}

GPlatformEncoding* PWinPlatformEncodingFactory::GetEncodingForCodePage(uint32_t codePage) {
  GCriticalSectionLock lock(fLock);
  return GetEncodingLocked(codePage);
}

GPlatformEncoding* PWinPlatformEncodingFactory::GetEncodingLocked(uint32_t codePage) {
  GRefPtr<PWinPlatformEncoding>& encoding = fEncodings[codePage];
  if (!encoding) encoding.reset(new PWinPlatformEncoding(codePage), kAddRef);
  return encoding.get();
}

// The locale's number text parsed as an unsigned decimal number; a locale that answers nothing gives 0, the
// platform's own "ANSI code page" (CP_ACP).
uint32_t PWinPlatformEncodingFactory::ReadSystemCodePage() {
  char text[kLocaleNumberLength] = {};
  GetLocaleInfoA(GetSystemDefaultLCID(), LOCALE_IDEFAULTANSICODEPAGE, text, kLocaleNumberLength);
  uint32_t codePage = 0;
  for (const char* digit = text; *digit >= '0' && *digit <= '9' && codePage < 100000000u; ++digit) {
    codePage = codePage * 10 + static_cast<uint32_t>(*digit - '0');
  }
  return codePage;
}
