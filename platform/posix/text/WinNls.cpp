// Text services on POSIX: code-page conversion through the layer's code page tables and ICU's UTF-8
// conversion, character folding through ICU's normalizers, locale information from the POSIX locale
// environment. Argument checks, counts and last errors follow Windows.
#include "platform/WinNls.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/posix/text/CodePageTable.h"
#include "platform/posix/text/LocaleTable.h"

namespace {

using zzplatform::CodePageTable;
using zzplatform::LocaleInfo;

constexpr char16_t kReplacementCharacter = 0xFFFD;
constexpr UINT kUnitedStatesAnsiCodePage = 1252;
constexpr UINT kUnitedStatesOemCodePage = 437;
const LocaleInfo kInvariantLocale{"", LOCALE_INVARIANT, kUnitedStatesAnsiCodePage, kUnitedStatesOemCodePage};

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// The checks Windows makes on the buffers of a conversion: an input that is missing, empty or of a negative
// count other than -1, a negative output count, a missing output of a non-zero count, and an output that is
// the input are invalid parameters.
bool AreValidBuffers(const void* input, int inputCount, const void* output, int outputCount) {
  return input != nullptr && inputCount != 0 && inputCount >= -1 && outputCount >= 0 &&
         (outputCount == 0 || output != nullptr) && input != output;
}

// The units of a counted input; a count of -1 takes the text up to and including its terminator.
template <typename Char>
size_t InputLength(const Char* text, int count) {
  return count == -1 ? std::char_traits<Char>::length(text) + 1 : static_cast<size_t>(count);
}

// Hands a result to a caller's buffer the Windows way: a buffer count of 0 asks for the size only, a buffer
// that is too small fails with ERROR_INSUFFICIENT_BUFFER. Answers the units of the result.
template <typename Char>
int DeliverResult(const std::basic_string<Char>& result, Char* buffer, int bufferCount) {
  if (result.size() > static_cast<size_t>(INT_MAX)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  const int size = static_cast<int>(result.size());
  if (bufferCount == 0) return size;
  if (size > bufferCount) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::copy(result.begin(), result.end(), buffer);
  return size;
}

// Runs an ICU conversion of the preflighting kind twice: for the length, then into out.
template <typename Text, typename Convert>
bool RunIcuConversion(Text& out, Convert convert) {
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = convert(nullptr, 0, &status);
  if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) return false;
  out.resize(static_cast<size_t>(length));
  status = U_ZERO_ERROR;
  convert(out.data(), length, &status);
  return U_SUCCESS(status);
}

// UTF-8 to UTF-16. Strict decoding fails on ill-formed input (overlong forms and encoded surrogates
// included); lenient decoding replaces each maximal ill-formed part by U+FFFD.
bool DecodeUtf8(const char* bytes, size_t count, bool strict, std::u16string& out) {
  const auto length = static_cast<int32_t>(count);
  return RunIcuConversion(out, [&](UChar* units, int32_t capacity, UErrorCode* status) {
    int32_t written = 0;
    if (strict) {
      u_strFromUTF8(units, capacity, &written, bytes, length, status);
    } else {
      u_strFromUTF8WithSub(units, capacity, &written, bytes, length, kReplacementCharacter, nullptr, status);
    }
    return written;
  });
}

// UTF-16 to UTF-8. A lone surrogate fails a strict encoding and becomes U+FFFD in a lenient one.
bool EncodeUtf8(const char16_t* text, size_t count, bool strict, std::string& out) {
  const auto length = static_cast<int32_t>(count);
  return RunIcuConversion(out, [&](char* bytes, int32_t capacity, UErrorCode* status) {
    int32_t written = 0;
    if (strict) {
      u_strToUTF8(bytes, capacity, &written, text, length, status);
    } else {
      u_strToUTF8WithSub(bytes, capacity, &written, text, length, kReplacementCharacter, nullptr, status);
    }
    return written;
  });
}

enum class NormalForm { kComposed, kDecomposed, kCompatibilityComposed, kCompatibilityDecomposed };

const UNormalizer2* NormalizerFor(NormalForm form, UErrorCode* status) {
  switch (form) {
    case NormalForm::kComposed:
      return unorm2_getNFCInstance(status);
    case NormalForm::kDecomposed:
      return unorm2_getNFDInstance(status);
    case NormalForm::kCompatibilityComposed:
      return unorm2_getNFKCInstance(status);
    case NormalForm::kCompatibilityDecomposed:
      return unorm2_getNFKDInstance(status);
  }
  return nullptr;
}

// Brings text into a Unicode normal form; false when ICU cannot (its data or memory missing).
bool Normalize(NormalForm form, std::u16string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* normalizer = NormalizerFor(form, &status);
  if (U_FAILURE(status)) return false;
  std::u16string normalized;
  const auto length = static_cast<int32_t>(text.size());
  const bool done = RunIcuConversion(normalized, [&](UChar* units, int32_t capacity, UErrorCode* result) {
    return unorm2_normalize(normalizer, text.data(), length, units, capacity, result);
  });
  if (done) text.swap(normalized);
  return done;
}

// Replaces every decimal digit, of whatever script, by its ASCII digit.
void FoldDigits(std::u16string& text) {
  std::u16string folded;
  folded.reserve(text.size());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t position = 0; position < length;) {
    UChar32 character;
    U16_NEXT(text.data(), position, length, character);
    if (u_charType(character) == U_DECIMAL_DIGIT_NUMBER) {
      folded.push_back(static_cast<char16_t>(u'0' + u_charDigitValue(character)));
    } else if (U_IS_BMP(character)) {
      folded.push_back(static_cast<char16_t>(character));
    } else {
      folded.push_back(U16_LEAD(character));
      folded.push_back(U16_TRAIL(character));
    }
  }
  text.swap(folded);
}

// The code page that CP_ACP or CP_OEMCP stand for; any other number stands for itself.
UINT ResolveCodePage(UINT codePage) {
  if (codePage == CP_ACP) return GetACP();
  if (codePage == CP_OEMCP) return GetOEMCP();
  return codePage;
}

const LocaleInfo& SystemLocale() {
  return zzplatform::LocaleFromName(zzplatform::LocaleNameFromEnvironment("LC_CTYPE"));
}

const LocaleInfo& UserLocale() {
  return zzplatform::LocaleFromName(zzplatform::LocaleNameFromEnvironment("LC_MESSAGES"));
}

// The locale that a locale id passed to GetLocaleInfo names; nullptr for an unknown one.
const LocaleInfo* LocaleFromId(LCID locale) {
  switch (locale) {
    case LOCALE_SYSTEM_DEFAULT:
      return &SystemLocale();
    case LOCALE_USER_DEFAULT:
    case LOCALE_NEUTRAL:
      return &UserLocale();
    case LOCALE_INVARIANT:
      return &kInvariantLocale;
    default:
      return zzplatform::LocaleFromLanguageId(LANGIDFROMLCID(locale));
  }
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount, LPWSTR wide,
                        int wideCount) {
  if (!AreValidBuffers(multiByte, multiByteCount, wide, wideCount)) return Fail(ERROR_INVALID_PARAMETER);
  const size_t length = InputLength(multiByte, multiByteCount);
  const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  const UINT resolved = ResolveCodePage(codePage);
  std::u16string text;
  if (resolved == CP_UTF8) {
    if ((flags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) != 0) return Fail(ERROR_INVALID_FLAGS);
    if (length > static_cast<size_t>(INT32_MAX)) return Fail(ERROR_INVALID_PARAMETER);
    if (!DecodeUtf8(multiByte, length, strict, text)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
    return DeliverResult(text, wide, wideCount);
  }
  const CodePageTable* table = CodePageTable::Find(resolved);
  if (table == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  constexpr DWORD kKnownFlags = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
  constexpr DWORD kExclusiveFlags = MB_PRECOMPOSED | MB_COMPOSITE;
  if ((flags & ~kKnownFlags) != 0 || (flags & kExclusiveFlags) == kExclusiveFlags) {
    return Fail(ERROR_INVALID_FLAGS);
  }
  if (!table->Decode(multiByte, length, strict, text)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
  if ((flags & MB_COMPOSITE) != 0 && !Normalize(NormalForm::kDecomposed, text)) {
    return Fail(ERROR_OUTOFMEMORY);
  }
  return DeliverResult(text, wide, wideCount);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR multiByte,
                        int multiByteCount, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (!AreValidBuffers(wide, wideCount, multiByte, multiByteCount)) return Fail(ERROR_INVALID_PARAMETER);
  const size_t length = InputLength(wide, wideCount);
  const UINT resolved = ResolveCodePage(codePage);
  std::string bytes;
  if (resolved == CP_UTF8) {
    // UTF-8 holds every character, so Windows refuses a default character for it.
    if (defaultChar != nullptr || usedDefaultChar != nullptr) return Fail(ERROR_INVALID_PARAMETER);
    if ((flags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) != 0) return Fail(ERROR_INVALID_FLAGS);
    if (length > static_cast<size_t>(INT32_MAX)) return Fail(ERROR_INVALID_PARAMETER);
    const bool strict = (flags & WC_ERR_INVALID_CHARS) != 0;
    if (!EncodeUtf8(wide, length, strict, bytes)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
    return DeliverResult(bytes, multiByte, multiByteCount);
  }
  const CodePageTable* table = CodePageTable::Find(resolved);
  if (table == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if ((flags & ~static_cast<DWORD>(WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS)) != 0) {
    return Fail(ERROR_INVALID_FLAGS);
  }
  std::u16string text(wide, length);
  if ((flags & WC_COMPOSITECHECK) != 0 && !Normalize(NormalForm::kComposed, text)) {
    return Fail(ERROR_OUTOFMEMORY);
  }
  bool usedDefault = false;
  const bool bestFit = (flags & WC_NO_BEST_FIT_CHARS) == 0;
  table->Encode(text.data(), text.size(), defaultChar != nullptr ? table->DefaultCharFrom(defaultChar) : "?",
                bestFit, bytes, usedDefault);
  const int result = DeliverResult(bytes, multiByte, multiByteCount);
  if (result != 0 && usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  return result;
}

int FoldStringW(DWORD mapFlags, LPCWSTR source, int sourceCount, LPWSTR destination, int destinationCount) {
  constexpr DWORD kKnownFlags = MAP_FOLDCZONE | MAP_PRECOMPOSED | MAP_COMPOSITE | MAP_FOLDDIGITS;
  constexpr DWORD kExclusiveFlags = MAP_PRECOMPOSED | MAP_COMPOSITE;
  if (mapFlags == 0 || (mapFlags & ~kKnownFlags) != 0 || (mapFlags & kExclusiveFlags) == kExclusiveFlags) {
    return Fail(ERROR_INVALID_FLAGS);
  }
  if (!AreValidBuffers(source, sourceCount, destination, destinationCount)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  std::u16string text(source, InputLength(source, sourceCount));
  const bool decomposed = (mapFlags & MAP_COMPOSITE) != 0;
  if ((mapFlags & MAP_FOLDCZONE) != 0) {
    const NormalForm form =
        decomposed ? NormalForm::kCompatibilityDecomposed : NormalForm::kCompatibilityComposed;
    if (!Normalize(form, text)) return Fail(ERROR_OUTOFMEMORY);
  } else if ((mapFlags & kExclusiveFlags) != 0) {
    if (!Normalize(decomposed ? NormalForm::kDecomposed : NormalForm::kComposed, text)) {
      return Fail(ERROR_OUTOFMEMORY);
    }
  }
  if ((mapFlags & MAP_FOLDDIGITS) != 0) FoldDigits(text);
  return DeliverResult(text, destination, destinationCount);
}

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int dataCount) {
  if (dataCount < 0 || (dataCount > 0 && data == nullptr)) return Fail(ERROR_INVALID_PARAMETER);
  const LocaleInfo* info = LocaleFromId(locale);
  if (info == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  UINT value = 0;
  switch (type & ~static_cast<LCTYPE>(LOCALE_NOUSEROVERRIDE)) {
    case LOCALE_IDEFAULTANSICODEPAGE:
      value = info->ansiCodePage;
      break;
    case LOCALE_IDEFAULTCODEPAGE:
      value = info->oemCodePage;
      break;
    default:
      return Fail(ERROR_INVALID_FLAGS);
  }
  std::string text = std::to_string(value);
  text.push_back('\0');
  return DeliverResult(text, data, dataCount);
}

LCID GetSystemDefaultLCID() { return MAKELCID(SystemLocale().languageId, SORT_DEFAULT); }

LCID GetUserDefaultLCID() { return MAKELCID(UserLocale().languageId, SORT_DEFAULT); }

LANGID GetUserDefaultLangID() { return UserLocale().languageId; }

// Windows cannot make a locale without ANSI or OEM code page (a Unicode-only one) the system locale; for
// such a locale the layer answers the US code pages.
UINT GetACP() {
  const UINT codePage = SystemLocale().ansiCodePage;
  return codePage != CP_ACP ? codePage : kUnitedStatesAnsiCodePage;
}

UINT GetOEMCP() {
  const UINT codePage = SystemLocale().oemCodePage;
  return codePage != CP_OEMCP ? codePage : kUnitedStatesOemCodePage;
}
