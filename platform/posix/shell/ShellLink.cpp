// The shell-link object on POSIX. It holds the target path; IPersistFile loads it from a symbolic link and
// saves it as one, replacing the file in one step.
#include "platform/posix/shell/ShellLink.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "platform/WinBase.h"
#include "platform/WinError.h"
#include "platform/WinShell.h"
#include "platform/posix/files/FileEntry.h"
#include "platform/posix/files/PathMapping.h"
#include "platform/posix/shell/Shortcuts.h"

namespace zzplatform {
namespace {

HRESULT ResultOfErrno(int error, const std::string& path) {
  return HRESULT_FROM_WIN32(ErrorFromErrno(error, path));
}

// The POSIX path of a Windows path given to the object, or the failure as a result code.
HRESULT PosixPathOf(LPCWSTR windowsPath, std::string& path) {
  if (windowsPath == nullptr) return E_INVALIDARG;
  if (!ToPosixPath(windowsPath, PathKind::kFile, path)) return HRESULT_FROM_WIN32(GetLastError());
  if (path.size() > 1 && path.back() == '/') return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
  return S_OK;
}

class ShellLink final : public IShellLinkW, public IPersistFile {
 public:
  ShellLink() = default;
  ShellLink(const ShellLink&) = delete;
  ShellLink& operator=(const ShellLink&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IShellLinkW) {
      *object = static_cast<IShellLinkW*>(this);
    } else if (riid == IID_IPersist || riid == IID_IPersistFile) {
      *object = static_cast<IPersistFile*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++fReferences; }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --fReferences;
    if (left == 0) delete this;
    return left;
  }

  // IShellLinkW

  HRESULT STDMETHODCALLTYPE GetPath(LPWSTR file, int fileSize, WIN32_FIND_DATAW* findData,
                                    DWORD /*flags*/) override {
    if (file == nullptr || fileSize <= 0) return E_INVALIDARG;
    if (findData != nullptr) *findData = WIN32_FIND_DATAW{};
    if (fTarget.empty()) {
      file[0] = u'\0';
      return S_FALSE;
    }
    const std::u16string path = ToWindowsPath(fTarget);
    const size_t copied = std::min<size_t>(path.size(), static_cast<size_t>(fileSize) - 1);
    std::copy_n(path.begin(), copied, file);
    file[copied] = u'\0';
    if (findData != nullptr) FillTargetData(*findData);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SetPath(LPCWSTR file) override {
    std::string target;
    const HRESULT result = PosixPathOf(file, target);
    if (FAILED(result)) return result;
    fTarget = target;
    fDirty = true;
    return S_OK;
  }

  // No user interface is ever shown: the link resolves when its target exists.
  HRESULT STDMETHODCALLTYPE Resolve(HWND /*window*/, DWORD /*flags*/) override {
    if (fTarget.empty()) return E_FAIL;
    FileEntry entry;
    if (!ReadFileEntry(AT_FDCWD, fTarget, NameOf(fTarget), entry)) return ResultOfErrno(errno, fTarget);
    return S_OK;
  }

  // A symbolic link holds nothing but the target.
  HRESULT STDMETHODCALLTYPE GetIDList(PIDLIST_ABSOLUTE* /*idList*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetIDList(PCIDLIST_ABSOLUTE /*idList*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDescription(LPWSTR /*name*/, int /*nameSize*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetDescription(LPCWSTR /*name*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPWSTR /*directory*/, int /*directorySize*/) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCWSTR /*directory*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetArguments(LPWSTR /*arguments*/, int /*argumentsSize*/) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetArguments(LPCWSTR /*arguments*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetHotkey(WORD* /*hotkey*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetHotkey(WORD /*hotkey*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetShowCmd(int* /*showCommand*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetShowCmd(int /*showCommand*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIconLocation(LPWSTR /*iconPath*/, int /*iconPathSize*/,
                                            int* /*icon*/) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetIconLocation(LPCWSTR /*iconPath*/, int /*icon*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetRelativePath(LPCWSTR /*pathRelative*/, DWORD /*reserved*/) override {
    return E_NOTIMPL;
  }

  // IPersistFile

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override {
    if (classId == nullptr) return E_POINTER;
    *classId = CLSID_ShellLink;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE IsDirty() override { return fDirty ? S_OK : S_FALSE; }

  HRESULT STDMETHODCALLTYPE Load(LPCOLESTR fileName, DWORD /*mode*/) override {
    std::string path;
    const HRESULT result = PosixPathOf(fileName, path);
    if (FAILED(result)) return result;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) return ResultOfErrno(errno, path);
    if (S_ISDIR(status.st_mode)) return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    // Any other file holds no shortcut this object understands.
    if (!S_ISLNK(status.st_mode)) return E_FAIL;
    std::string target;
    if (!ReadShortcut(path, target)) return ResultOfErrno(errno, path);
    fTarget = target;
    fFile = path;
    fDirty = false;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Save(LPCOLESTR fileName, BOOL remember) override {
    std::string path = fFile;
    if (fileName != nullptr) {
      const HRESULT result = PosixPathOf(fileName, path);
      if (FAILED(result)) return result;
    }
    if (path.empty()) return E_INVALIDARG;
    if (fTarget.empty()) return E_FAIL;
    struct stat status;
    const bool replaces = lstat(path.c_str(), &status) == 0;
    if (replaces &&
        (S_ISDIR(status.st_mode) || (!S_ISLNK(status.st_mode) && IsReadOnlyMode(status.st_mode)))) {
      return E_ACCESSDENIED;
    }
    if (!WriteShortcut(fTarget, path)) return ResultOfErrno(errno, path);
    if (fileName == nullptr || remember) {
      fFile = path;
      fDirty = false;
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR /*fileName*/) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR* /*fileName*/) override { return E_NOTIMPL; }

 private:
  ~ShellLink() = default;

  // The target's find data; only its name when it does not exist.
  void FillTargetData(WIN32_FIND_DATAW& data) const {
    FileEntry entry;
    if (!ReadFileEntry(AT_FDCWD, fTarget, NameOf(fTarget), entry)) entry = FileEntry{};
    FillFindData(entry, ToUtf16(NameOf(fTarget)), data);
  }

  std::atomic<ULONG> fReferences{1};
  // The target as a POSIX path; empty while none is set.
  std::string fTarget;
  // The shortcut file the object was loaded from or last saved to as its own.
  std::string fFile;
  bool fDirty = false;
};

}  // namespace

HRESULT CreateShellLink(REFIID riid, void** object) {
  auto* link = new ShellLink;
  const HRESULT result = link->QueryInterface(riid, object);
  // The query holds the caller's reference; the creation's own goes.
  link->Release();
  return result;
}

}  // namespace zzplatform
