// Text services of the platform layer: code-page conversion, character folding and locale information.
#pragma once

// On Windows the system's own declarations stand here.
#ifdef _WIN32
#include "platform/WinAPI.h"
#else

#include "platform/WinTypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_COMPOSITECHECK 0x00000200
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define MAP_FOLDCZONE 0x00000010
#define MAP_PRECOMPOSED 0x00000020
#define MAP_COMPOSITE 0x00000040
#define MAP_FOLDDIGITS 0x00000080

#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_IDEFAULTCODEPAGE 0x0000000B
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004
#define LOCALE_NEUTRAL 0x0000
#define LOCALE_INVARIANT 0x007F
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount, LPWSTR wide,
                        int wideCount);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR multiByte,
                        int multiByteCount, LPCSTR defaultChar, LPBOOL usedDefaultChar);
int FoldStringW(DWORD mapFlags, LPCWSTR source, int sourceCount, LPWSTR destination, int destinationCount);
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int dataCount);
// The system locale comes from LC_ALL, LC_CTYPE or LANG, the user's from LC_ALL, LC_MESSAGES or LANG (the
// first one set wins, as in the C library); "C", "POSIX", unset and unknown locales are US English.
LCID GetSystemDefaultLCID();
LCID GetUserDefaultLCID();
LANGID GetUserDefaultLangID();
// The ANSI and OEM code pages of the system locale: what CP_ACP and CP_OEMCP stand for.
UINT GetACP();
UINT GetOEMCP();

#endif  // _WIN32
