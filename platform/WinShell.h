// Shell services of the platform layer: special folders, the shell's file attributes and the shell-link
// object with its file persistence. A shortcut is a symbolic link whose name ends in ".lnk"; see
// platform/README.md.
#pragma once

// On Windows the system's own declarations stand here.
#ifdef _WIN32
#include "platform/WinAPI.h"
#else

#include "platform/WinCOM.h"
#include "platform/WinFile.h"
#include "platform/WinTypes.h"

typedef HANDLE HICON;

// Special folders.
#define CSIDL_APPDATA 0x001A
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_FLAG_DONT_VERIFY 0x4000
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// path receives at least MAX_PATH characters. With CSIDL_FLAG_CREATE a missing folder is created with its
// parents; without it a missing folder fails with HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) unless
// CSIDL_FLAG_DONT_VERIFY is given.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

// Shell attributes of an item.
#define SFGAO_LINK 0x00010000
#define SFGAO_READONLY 0x00040000
#define SFGAO_HIDDEN 0x00080000
#define SFGAO_FOLDER 0x20000000
#define SFGAO_FILESYSTEM 0x40000000

#define SHGFI_ATTRIBUTES 0x000000800

struct SHFILEINFOW {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  WCHAR szDisplayName[MAX_PATH];
  WCHAR szTypeName[80];
};

// Only SHGFI_ATTRIBUTES is supported: answers non-zero with the item's SFGAO_* attributes, 0 on failure.
DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD fileAttributes, SHFILEINFOW* fileInfo, UINT fileInfoSize,
                         UINT flags);

// Item identifier lists are not supported; the types exist for the signatures of IShellLinkW.
struct ITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;

// Flags of IShellLinkW::GetPath and IShellLinkW::Resolve.
#define SLGP_SHORTPATH 0x0001
#define SLGP_UNCPRIORITY 0x0002
#define SLGP_RAWPATH 0x0004
#define SLR_NO_UI 0x0001
#define SLR_ANY_MATCH 0x0002
#define SLR_UPDATE 0x0004
#define SLR_NOUPDATE 0x0008
#define SLR_NOSEARCH 0x0010
#define SLR_NOTRACK 0x0020

// A shell link: its target path, and the further settings of a Windows shortcut. A symbolic link holds the
// target only, so the methods for the other settings answer E_NOTIMPL.
class IShellLinkW : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE GetPath(LPWSTR file, int fileSize, WIN32_FIND_DATAW* findData,
                                            DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIDList(PIDLIST_ABSOLUTE* idList) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetIDList(PCIDLIST_ABSOLUTE idList) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDescription(LPWSTR name, int nameSize) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDescription(LPCWSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPWSTR directory, int directorySize) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCWSTR directory) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetArguments(LPWSTR arguments, int argumentsSize) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetArguments(LPCWSTR arguments) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHotkey(WORD* hotkey) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetHotkey(WORD hotkey) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetShowCmd(int* showCommand) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetShowCmd(int showCommand) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIconLocation(LPWSTR iconPath, int iconPathSize, int* icon) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetIconLocation(LPCWSTR iconPath, int icon) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetRelativePath(LPCWSTR pathRelative, DWORD reserved) = 0;
  virtual HRESULT STDMETHODCALLTYPE Resolve(HWND window, DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPath(LPCWSTR file) = 0;

 protected:
  ~IShellLinkW() = default;
};

// An object that names its class.
class IPersist : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) = 0;

 protected:
  ~IPersist() = default;
};

// An object that loads itself from a file and saves itself to one.
class IPersistFile : public IPersist {
 public:
  virtual HRESULT STDMETHODCALLTYPE IsDirty() = 0;
  virtual HRESULT STDMETHODCALLTYPE Load(LPCOLESTR fileName, DWORD mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE Save(LPCOLESTR fileName, BOOL remember) = 0;
  virtual HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR fileName) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR* fileName) = 0;

 protected:
  ~IPersistFile() = default;
};

// {00021401-0000-0000-C000-000000000046}
inline constexpr CLSID CLSID_ShellLink = {
    0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {000214F9-0000-0000-C000-000000000046}
inline constexpr IID IID_IShellLinkW = {
    0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000010C-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersist = {
    0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000010B-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersistFile = {
    0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

#endif  // _WIN32
