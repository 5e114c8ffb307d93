// Basic Windows data types, as the Windows API documents them, for the POSIX build of the platform layer.
// Platform text is UTF-16: WCHAR is a 16-bit unit on every build, so wide literals are written u"..." through
// the WTEXT macro. The framework's text is char16_t; on Windows WCHAR is wchar_t, a type of its own of the
// same size and encoding, so framework text crosses to the API and back through WinText and FrameworkText
// (which change nothing on POSIX, where the two are one type).
#pragma once

#ifdef _WIN32
#include <windows.h>
#define WTEXT(s) L##s

// <windows.h> makes the generic names of some calls macros of their A or W forms; the framework has
// functions of these names (core/files/GFileSystem.h) and calls the W forms by name, so the macros go.
#undef CreateFile
#undef CopyFile
#undef DeleteFile

inline LPWSTR WinText(char16_t* text) { return reinterpret_cast<LPWSTR>(text); }
inline LPCWSTR WinText(const char16_t* text) { return reinterpret_cast<LPCWSTR>(text); }
inline char16_t* FrameworkText(WCHAR* text) { return reinterpret_cast<char16_t*>(text); }
inline const char16_t* FrameworkText(const WCHAR* text) { return reinterpret_cast<const char16_t*>(text); }
#else

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef intptr_t LONG_PTR;
typedef size_t SIZE_T;
typedef char CHAR;
typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef BOOL* LPBOOL;
typedef DWORD* LPDWORD;
typedef void* LPVOID;
typedef void* PVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
typedef HANDLE HMODULE;
typedef HANDLE HINSTANCE;
typedef HANDLE HLOCAL;
typedef HANDLE HWND;
typedef LONG HRESULT;
typedef DWORD LCID;
typedef WORD LANGID;
typedef DWORD LCTYPE;

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};

#define TRUE 1
#define FALSE 0
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define INFINITE 0xFFFFFFFFu
#define MAX_PATH 260

#define MAKELANGID(primary, sub) \
  (static_cast<WORD>((static_cast<WORD>(sub) << 10) | static_cast<WORD>(primary)))
#define PRIMARYLANGID(lgid) (static_cast<WORD>(lgid) & 0x3FF)
#define SUBLANGID(lgid) (static_cast<WORD>(lgid) >> 10)
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_SYS_DEFAULT 0x02
#define SUBLANG_ENGLISH_US 0x01

#define SORT_DEFAULT 0x0
#define MAKELCID(lgid, srtid) \
  ((static_cast<DWORD>(static_cast<WORD>(srtid)) << 16) | static_cast<DWORD>(static_cast<WORD>(lgid)))
#define LANGIDFROMLCID(lcid) (static_cast<WORD>(lcid))

#define WTEXT(s) u##s

inline LPWSTR WinText(char16_t* text) { return text; }
inline LPCWSTR WinText(const char16_t* text) { return text; }
inline char16_t* FrameworkText(WCHAR* text) { return text; }
inline const char16_t* FrameworkText(const WCHAR* text) { return text; }

#endif

// The buffer size, in UTF-16 units, of the calls that answer a path (the current folder, a module's file, a
// shortcut's target): room for the longest path the wide calls take, 32,767 units with the terminating zero.
// Windows names no constant for it.
constexpr DWORD kLongPathUnits = 32766;
