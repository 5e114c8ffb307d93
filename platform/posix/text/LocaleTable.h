// The locales the platform layer knows: how a POSIX locale name ("ja_JP.UTF-8") maps to a Windows locale
// id, and the ANSI and OEM code pages Windows gives each locale.
#pragma once

#include "platform/WinTypes.h"

namespace zzplatform {

struct LocaleInfo {
  const char* name;  // language_TERRITORY, as in POSIX locale names
  LANGID languageId;
  UINT ansiCodePage;  // 0 for a locale that Windows gives no ANSI code page (Unicode only)
  UINT oemCodePage;   // 1 for such a locale
};

// The locale that a POSIX locale name stands for: its language_TERRITORY part (the codeset and modifier are
// ignored), else its language's primary locale; US English for null, "C", "POSIX" and unknown names.
const LocaleInfo& LocaleFromName(const char* name);

// The locale of a Windows language id, else its primary language's locale; nullptr when neither is known.
const LocaleInfo* LocaleFromLanguageId(LANGID languageId);

// The locale name that the C library takes for a category: the first non-empty one of LC_ALL, the
// category's own variable (for example "LC_CTYPE") and LANG; nullptr when none is set.
const char* LocaleNameFromEnvironment(const char* categoryVariable);

}  // namespace zzplatform
