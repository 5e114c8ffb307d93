#include "core/files/GFileSystem.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "core/errors/GException.h"
#include "core/errors/GExceptionContext.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/files/GFileSystemIterator.h"
#include "core/files/GFileTypes.h"
#include "core/files/GPlatformPathText.h"
#include "core/text/GWideText.h"
#include "platform/WinAPI.h"

static_assert(kAttributeReadOnly == FILE_ATTRIBUTE_READONLY && kAttributeHidden == FILE_ATTRIBUTE_HIDDEN,
              "the attribute bits are the platform's");

namespace {

// Resolve a shortcut without asking the user: SLR_NO_UI | SLR_ANY_MATCH.
constexpr DWORD kResolveFlags = 3;
// DeleteFile polls this often, this far apart, for a deleted file to vanish.
constexpr int kVanishChecks = 20;
constexpr DWORD kVanishPauseMs = 50;
// Unique names give up after this many attempts however long the placeholder, so that a folder that refuses
// every new item (each attempt failing the same way) answers within a second.
constexpr uint64_t kMaxUniqueAttempts = 10000;
constexpr size_t kMaxPlaceholderDigits = 9;

// Every service starts here, before it touches the file system: a relative path, or one that no platform call
// can be given as it stands (GToPlatformPathText), is refused with kErrorInvalidPath.
void RequireValidPath(const GPathName& path) {
  if (!path.IsAbsolute()) throw GSimpleException(kErrorInvalidPath);
  static_cast<void>(GToPlatformPathText(path));
}

bool IsNotFound(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// A symbolic link or junction (no shortcut): the platform reports it as a reparse point of its target's kind.
bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

[[noreturn]] void ThrowSystemError(DWORD error) { throw PWin32SystemException(error); }

// The attributes of the path itself (a shortcut's or a link's own); false when the path does not exist,
// throws for other failures.
bool ReadAttributes(const GPathName& path, DWORD& attributes) {
  attributes = GetFileAttributesW(WinText(GToPlatformPathText(path).c_str()));
  if (attributes != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  if (IsNotFound(error)) return false;
  ThrowSystemError(error);
}

bool HasExtension(const GPathName& path, const char* extension) {
  GString actual = path.GetExtension();
  GString wanted(extension);
  actual.ToLower();
  return actual == wanted;
}

// Component-object results: success, a Win32 error wrapped in a result, or any other failure.
void CheckResult(HRESULT result) {
  if (result == S_OK) return;
  if (HRESULT_FACILITY(result) == FACILITY_WIN32) ThrowSystemError(HRESULT_CODE(result));
  throw GSimpleException(kErrorHResult);
}

// The shell-link object with its file-persistence interface, released at the end of the scope.
class ShortcutObject {
 public:
  ShortcutObject() {
    CheckResult(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&fLink)));
    const HRESULT result = fLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&fFile));
    if (result != S_OK) {
      fLink->Release();  // the destructor does not run for a constructor that throws
      CheckResult(result);
    }
  }
  ~ShortcutObject() {
    if (fFile != nullptr) fFile->Release();
    if (fLink != nullptr) fLink->Release();
  }
  ShortcutObject(const ShortcutObject&) = delete;
  ShortcutObject& operator=(const ShortcutObject&) = delete;

  IShellLinkW* Link() const { return fLink; }
  IPersistFile* File() const { return fFile; }

 private:
  IShellLinkW* fLink = nullptr;
  IPersistFile* fFile = nullptr;
};

// The attributes of the path, or of a shortcut's target; false when the path does not exist. A shortcut
// whose target cannot be resolved or does not exist counts as a file. A shortcut is followed one step only,
// so shortcuts that point at each other cannot loop.
bool ReadTargetAttributes(const GPathName& path, DWORD& attributes) {
  if (!ReadAttributes(path, attributes)) return false;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !IsAlias(path)) return true;
  try {
    if (ReadAttributes(ResolveAlias(path), attributes)) return true;
  } catch (const GException&) {
  }
  attributes = FILE_ATTRIBUTE_NORMAL;
  return true;
}

bool Exists(const GPathName& path) {
  DWORD attributes;
  return ReadAttributes(path, attributes);
}

// A network path that names no more than its server ("//server/"), in which no folder can be created.
bool IsNetworkServer(const GPathName& path) {
  return GToWide(path.GetPathString()).compare(0, 2, u"//") == 0 && path.GetDepth() < 1;
}

void CreateParentFolder(const GPathName& path) {
  const GPathName parent = path.GetParent();
  if (!IsFolder(parent)) CreateFolder(parent);
}

// Clears the read-only attribute for a deletion and puts it back when the deletion failed.
class ReadOnlyCleared {
 public:
  explicit ReadOnlyCleared(const std::u16string& platform) : fPlatform(platform) {
    fAttributes = GetFileAttributesW(WinText(fPlatform.c_str()));
    fCleared = fAttributes != INVALID_FILE_ATTRIBUTES && (fAttributes & FILE_ATTRIBUTE_READONLY) != 0 &&
               SetFileAttributesW(WinText(fPlatform.c_str()), fAttributes & ~FILE_ATTRIBUTE_READONLY);
  }
  void Restore() {
    if (fCleared) SetFileAttributesW(WinText(fPlatform.c_str()), fAttributes);
  }

 private:
  std::u16string fPlatform;
  DWORD fAttributes;
  bool fCleared;
};

// Waits up to about a second until the platform no longer reports the deleted file.
void WaitUntilGone(const std::u16string& platform) {
  for (int check = 0; check < kVanishChecks; ++check) {
    if (GetFileAttributesW(WinText(platform.c_str())) == INVALID_FILE_ATTRIBUTES &&
        IsNotFound(GetLastError()))
      return;
    Sleep(kVanishPauseMs);
  }
}

// The answer of a failed deletion: false for "not found" (or no error), otherwise the error is thrown.
bool DeletionFailed(DWORD error) {
  if (error == 0 || IsNotFound(error)) return false;
  ThrowSystemError(error);
}

// The process-wide counter of one kind of unique name. It starts at a pseudo-random value (the C library's
// classic generator, seeded with the processor clock) and afterwards continues from where it stopped.
class UniqueNameCounter {
 public:
  uint64_t Start(uint64_t range) {
    if (!fStarted) {
      uint32_t state = static_cast<uint32_t>(std::clock());
      state = state * 1103515245u + 12345u;
      fValue = (state >> 16) & 0x7FFF;
      fStarted = true;
    }
    fValue %= range;  // a counter of a longer placeholder may exceed a shorter one's range
    return fValue;
  }
  void Keep(uint64_t value) { fValue = value; }

 private:
  bool fStarted = false;
  uint64_t fValue = 0;
};

UniqueNameCounter gFileCounter;
UniqueNameCounter gFolderCounter;

// A name split around its placeholder run of "X": head + run + tail.
struct Placeholder {
  std::u16string head;
  size_t digits;
  std::u16string tail;
};

Placeholder FindPlaceholder(const std::u16string& stem, const std::u16string& extensionPart) {
  size_t start = stem.find(u"_X");
  start = start != std::u16string::npos ? start + 1 : stem.find(u'X');
  if (start == std::u16string::npos) return {stem, 5, extensionPart};
  size_t end = start;
  while (end < stem.size() && stem[end] == u'X') ++end;
  return {stem.substr(0, start), end - start, stem.substr(end) + extensionPart};
}

std::u16string Digits(uint64_t value, size_t count) {
  std::u16string text(count, u'0');
  for (size_t i = count; i-- > 0 && value > 0; value /= 10)
    text[i] = static_cast<char16_t>(u'0' + value % 10);
  return text;
}

template <typename Create>
void CreateUnique(GPathName& path, bool isFile, UniqueNameCounter& counter, Create create) {
  RequireValidPath(path);
  GExceptionContextGuard context(path);
  CreateParentFolder(path);
  if (!IsFolder(path.GetParent())) {  // no name can be created there
    path.Clear();
    throw GSimpleException(kErrorUniqueItemNotCreated);
  }
  const std::u16string name = GToWide(path.GetName());
  const std::u16string stem = isFile ? GToWide(path.GetNameWithoutExtension()) : name;
  const Placeholder placeholder = FindPlaceholder(stem, name.substr(stem.size()));
  const size_t digits = std::min(placeholder.digits, kMaxPlaceholderDigits);
  uint64_t range = 1;
  for (size_t i = 0; i < digits; ++i) range *= 10;

  uint64_t value = counter.Start(range);
  const uint64_t attempts = std::min(range, kMaxUniqueAttempts);
  for (uint64_t attempt = 0; attempt < attempts; ++attempt) {
    GPathName candidate(path);
    candidate.SetName(GFromWide(placeholder.head + Digits(value, placeholder.digits) + placeholder.tail));
    bool created = false;
    try {
      created = create(candidate);
    } catch (const GException&) {
    }
    if (created) {
      counter.Keep((value + 1) % range);
      path = candidate;
      return;
    }
    value = (value + 1) % range;
  }
  counter.Keep(value);
  path.Clear();
  throw GSimpleException(kErrorUniqueItemNotCreated);
}

}  // namespace

bool IsFile(const GPathName& path) {
  RequireValidPath(path);
  GExceptionContextGuard context(path);
  DWORD attributes;
  return ReadTargetAttributes(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const GPathName& path) {
  RequireValidPath(path);
  GExceptionContextGuard context(path);
  DWORD attributes;
  return ReadTargetAttributes(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFileNoThrow(const GPathName& path) {
  if (path.IsRelative()) return false;
  try {
    return IsFile(path);
  } catch (const GException&) {
    return false;
  }
}

bool IsFolderNoThrow(const GPathName& path) {
  if (path.IsRelative()) return false;
  try {
    return IsFolder(path);
  } catch (const GException&) {
    return false;
  }
}

bool IsAlias(const GPathName& path) {
  RequireValidPath(path);
  GExceptionContextGuard context(path);
  const std::u16string platform = GToPlatformPathText(path);
  const DWORD attributes = GetFileAttributesW(WinText(platform.c_str()));
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // System files such as the page file cannot be inspected; they are no shortcuts.
    if (IsNotFound(error) || HasExtension(path, "sys")) return false;
    ThrowSystemError(error);
  }
  if (attributes == FILE_ATTRIBUTE_DIRECTORY || !HasExtension(path, "lnk")) return false;
  SHFILEINFOW info{};
  if (SHGetFileInfoW(WinText(platform.c_str()), 0, &info, sizeof(info), SHGFI_ATTRIBUTES) == 0) {
    throw GSimpleException(kErrorShell);
  }
  return (info.dwAttributes & SFGAO_LINK) != 0;
}

bool HasAttribute(const GPathName& path, uint32_t mask, bool resolveAlias) {
  RequireValidPath(path);
  GExceptionContextGuard context(path);
  const GPathName target = resolveAlias && IsAlias(path) ? ResolveAlias(path) : path;
  DWORD attributes;
  if (!ReadAttributes(target, attributes)) ThrowSystemError(GetLastError());
  return (attributes & mask) != 0;
}

bool IsHidden(const GPathName& path) { return HasAttribute(path, kAttributeHidden, false); }

GPathName ResolveAlias(const GPathName& alias) {
  RequireValidPath(alias);
  GExceptionContextGuard context(alias);
  const std::u16string platform = GToPlatformPathText(alias);
  ShortcutObject shellLink;
  CheckResult(shellLink.File()->Load(WinText(platform.c_str()), STGM_READ));
  // No owner window: the resolution never shows user interface.
  CheckResult(shellLink.Link()->Resolve(nullptr, kResolveFlags));
  std::vector<WCHAR> buffer(kLongPathUnits, 0);
  CheckResult(shellLink.Link()->GetPath(buffer.data(), static_cast<int>(buffer.size()), nullptr, 0));
  GPathName target;
  target.SetPlatformText(GFromWideBuffer(FrameworkText(buffer.data()), buffer.size()));
  return target;
}

void CreateAlias(const GPathName& target, const GPathName& aliasFile) {
  RequireValidPath(aliasFile);
  GExceptionContextGuard context(aliasFile);
  const std::u16string targetText = GToPlatformPathText(target);
  const std::u16string aliasText = GToPlatformPathText(aliasFile);
  ShortcutObject shellLink;
  CheckResult(shellLink.Link()->SetPath(WinText(targetText.c_str())));
  CheckResult(shellLink.File()->Save(WinText(aliasText.c_str()), TRUE));
}

bool CreateFolder(const GPathName& path) {
  RequireValidPath(path);
  GExceptionContextGuard context(path);
  // The parent of an absolute path is never empty: a root is its own parent.
  const GPathName parent = path.GetParent();
  if (IsNetworkServer(parent)) return false;  // a share of a server cannot be created
  if (!IsFolder(parent)) {
    if (parent == path) throw GSimpleException(kErrorInvalidPath);
    CreateFolder(parent);
  }
  if (path == parent) return false;
  if (CreateDirectoryW(WinText(GToPlatformPathText(path).c_str()), nullptr)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) return false;
  ThrowSystemError(error);
}

bool CreateFile(const GPathName& path) {
  RequireValidPath(path);
  GExceptionContextGuard context(path);
  CreateParentFolder(path);
  const HANDLE file = CreateFileW(WinText(GToPlatformPathText(path).c_str()), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == 0) return false;
    ThrowSystemError(error);
  }
  CloseHandle(file);
  return true;
}

bool CreateFileOfType(GPathName& path, int32_t fileType, bool setExtension) {
  if (setExtension) {
    const GString extension = GetFileTypeExtension(fileType);
    if (!extension.IsEmpty()) path.SetExtension(extension);
  }
  return CreateFile(path);
}

void CreateUniqueFile(GPathName& path) {
  CreateUnique(path, true, gFileCounter, [](GPathName& candidate) { return CreateFile(candidate); });
}

void CreateUniqueFolder(GPathName& path) {
  CreateUnique(path, false, gFolderCounter, [](GPathName& candidate) { return CreateFolder(candidate); });
}

void CopyFile(const GPathName& source, const GPathName& destination, bool overwrite, bool resolveAliases) {
  GPathName from(source);
  GPathName to(destination);
  GExceptionContextGuard context(kContextCopying, from, to);
  RequireValidPath(from);
  RequireValidPath(to);
  if (resolveAliases) {
    if (IsAlias(from)) from = ResolveAlias(from);
    if (Exists(to) && IsAlias(to)) to = ResolveAlias(to);
  }
  const GPathName parent = to.GetParent();
  if (!IsFolder(parent)) CreateFolder(parent);

  if (IsAlias(from)) {
    if (!HasExtension(to, "lnk")) to.SetName(to.GetName() + GString(".lnk"));
    if (Exists(to)) {
      if (!overwrite) throw GSimpleException(kErrorAlreadyExists);
      DeleteFile(to);
    }
    CreateAlias(from, to);
    return;
  }
  if (!CopyFileW(WinText(GToPlatformPathText(from).c_str()), WinText(GToPlatformPathText(to).c_str()),
                 overwrite ? FALSE : TRUE)) {
    const DWORD error = GetLastError();
    if (error != 0) ThrowSystemError(error);
  }
}

bool DeleteFile(const GPathName& path) {
  RequireValidPath(path);
  GExceptionContextGuard context(path);
  if (!IsFile(path) && IsAlias(path) && IsFolder(path)) return false;  // keeps the folder a shortcut names
  const std::u16string platform = GToPlatformPathText(path);
  ReadOnlyCleared readOnly(platform);
  if (DeleteFileW(WinText(platform.c_str()))) {
    WaitUntilGone(platform);
    return true;
  }
  const DWORD error = GetLastError();
  readOnly.Restore();
  return DeletionFailed(error);
}

bool DeleteFileNoThrow(const GPathName& path) {
  if (path.IsRelative()) return false;
  try {
    return DeleteFile(path);
  } catch (const GException&) {
    return false;
  }
}

bool DeleteFolder(const GPathName& path) {
  RequireValidPath(path);
  GExceptionContextGuard context(path);
  const std::u16string platform = GToPlatformPathText(path);
  const bool alias = IsAlias(path);
  ReadOnlyCleared readOnly(platform);
  // A shortcut stands for its folder: the shortcut file itself is removed, never the target.
  if (alias ? DeleteFileW(WinText(platform.c_str())) : RemoveDirectoryW(WinText(platform.c_str())))
    return true;
  const DWORD error = GetLastError();
  readOnly.Restore();
  return DeletionFailed(error);
}

bool DeleteFolderTree(const GPathName& path, uint32_t kinds, uint32_t options) {
  if (path.IsRelative()) return false;
  try {
    GExceptionContextGuard context(path);
    // A shortcut or a link to a folder is removed itself; what it points to is left alone.
    DWORD attributes;
    if (IsAlias(path) || (ReadAttributes(path, attributes) && IsLink(attributes))) return DeleteFolder(path);
    std::vector<GPathName> entries;
    for (GFileSystemIterator entry(path, kEntryAll, 0); entry != GFileSystemIterator::End(); ++entry) {
      entries.push_back(*entry);
    }
    bool everythingRemoved = true;
    for (const GPathName& entry : entries) {
      bool removed = false;
      try {
        DWORD attributes;
        if (!ReadAttributes(entry, attributes)) continue;  // gone meanwhile
        const bool hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        const bool alias = (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && IsAlias(entry);
        if (entry.GetName() == GString(".DS_Store")) {
          removed = DeleteFile(entry);
        } else if (hidden && (options & kDeleteTreeHidden) == 0) {
          removed = false;
        } else if (IsLink(attributes)) {
          // The link goes as what it stands for, a folder or a file; its target, inside the tree or out of
          // it, is never walked.
          removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                        ? (kinds & kEntryFolders) != 0 && DeleteFolder(entry)
                        : (kinds & kEntryFiles) != 0 && DeleteFile(entry);
        } else if (alias) {
          removed =
              (kinds & kEntryAliases) != 0 && (IsFolder(entry) ? DeleteFolder(entry) : DeleteFile(entry));
        } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          removed = (kinds & kEntryFolders) != 0 && DeleteFolderTree(entry, kinds, options);
        } else {
          removed = (kinds & kEntryFiles) != 0 && DeleteFile(entry);
        }
      } catch (const GException&) {
        removed = false;
      }
      everythingRemoved = everythingRemoved && removed;
    }
    return everythingRemoved && DeleteFolder(path);
  } catch (const GException&) {
    return false;
  }
}

void SetAttribute(const GPathName& path, uint32_t mask, bool on, bool resolveAlias) {
  RequireValidPath(path);
  GExceptionContextGuard context(path);
  const GPathName target = resolveAlias && IsAlias(path) ? ResolveAlias(path) : path;
  const std::u16string platform = GToPlatformPathText(target);
  const DWORD attributes = GetFileAttributesW(WinText(platform.c_str()));
  if (attributes == INVALID_FILE_ATTRIBUTES) ThrowSystemError(GetLastError());
  ThrowLastErrorIfFalse(
      SetFileAttributesW(WinText(platform.c_str()), on ? attributes | mask : attributes & ~mask));
}

namespace {

WIN32_FILE_ATTRIBUTE_DATA ReadEntry(const GPathName& path) {
  RequireValidPath(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WinText(GToPlatformPathText(path).c_str()), GetFileExInfoStandard, &data))
    ThrowSystemError(GetLastError());
  return data;
}

GDateTime ToDateTime(const FILETIME& fileTime) {
  SYSTEMTIME time{};
  ThrowLastErrorIfFalse(FileTimeToSystemTime(&fileTime, &time));
  return {time.wYear, time.wMonth, time.wDayOfWeek, time.wDay, time.wHour, time.wMinute, time.wSecond,
          time.wMilliseconds};
}

}  // namespace

GDateTime GetModificationTime(const GPathName& path) {
  GExceptionContextGuard context(path);
  return ToDateTime(ReadEntry(path).ftLastWriteTime);
}

GDateTime GetCreationTime(const GPathName& path) {
  GExceptionContextGuard context(path);
  return ToDateTime(ReadEntry(path).ftCreationTime);
}

bool GetFileStampNoThrow(const GPathName& path, GFileStamp& stamp) {
  if (path.IsRelative()) return false;
  try {
    const WIN32_FILE_ATTRIBUTE_DATA data = ReadEntry(path);
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    stamp.Size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.WriteTime = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                      data.ftLastWriteTime.dwLowDateTime;
    return true;
  } catch (const GException&) {
    return false;
  }
}

GPathName GetCurrentFolder() {
  std::vector<WCHAR> buffer(kLongPathUnits, 0);
  const DWORD length = GetCurrentDirectoryW(kLongPathUnits, buffer.data());
  if (length == 0 || length >= kLongPathUnits) ThrowSystemError(GetLastError());
  GPathName folder;
  folder.SetPlatformText(GFromWideBuffer(FrameworkText(buffer.data()), buffer.size()));
  return folder;
}
