// Shell and COM: special folders from the environment, COM's per-thread initialisation, the shell-link
// object over symbolic links, and the shell's attributes of files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/WinAPI.h"
#include "tests/platform/FileTestSupport.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/ScopedUmask.h"

namespace {

using SpecialFolderTest = FileTest;

// The path SHGetFolderPathW answers for folder, and its result code.
std::u16string FolderPath(int folder, HRESULT expected) {
  char16_t path[MAX_PATH] = u"unchanged";
  EXPECT_EQ(SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path), expected);
  return path;
}

TEST_F(SpecialFolderTest, AppDataComesFromXdgConfigHomeAndIsCreatedOnRequest) {
  const ScopedUmask usualMask;
  EXPECT_EQ(FolderPath(CSIDL_APPDATA, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)), u"");
  EXPECT_EQ(FolderPath(CSIDL_APPDATA | CSIDL_FLAG_DONT_VERIFY, S_OK), WinPath(u"config"));
  EXPECT_FALSE(Exists("config"));
  EXPECT_EQ(FolderPath(CSIDL_APPDATA | CSIDL_FLAG_CREATE, S_OK), WinPath(u"config"));
  EXPECT_EQ(Permissions("config"), 0700u);  // the user's own, as the profile on Windows

  const ScopedEnvironmentVariable configHome("XDG_CONFIG_HOME", PosixPath("a/b/c/"));
  EXPECT_EQ(FolderPath(CSIDL_APPDATA | CSIDL_FLAG_CREATE, S_OK), WinPath(u"a\\b\\c"));
  for (const char* folder : {"a", "a/b", "a/b/c"}) EXPECT_EQ(Permissions(folder), 0700u) << folder;
  // Without the variable, or with a relative one, which the XDG rules ignore: $HOME/.config.
  for (const std::optional<std::string>& variable :
       {std::optional<std::string>(), std::optional<std::string>("relative/folder")}) {
    const ScopedEnvironmentVariable otherConfigHome("XDG_CONFIG_HOME", variable);
    EXPECT_EQ(FolderPath(CSIDL_APPDATA | CSIDL_FLAG_CREATE, S_OK), WinPath(u"home\\.config"));
  }
}

TEST_F(SpecialFolderTest, CommonAppDataIsTheFirstSystemConfigurationFolder) {
  const ScopedUmask usualMask;
  const ScopedEnvironmentVariable configDirs("XDG_CONFIG_DIRS",
                                             PosixPath("first") + ":" + PosixPath("second"));
  EXPECT_EQ(FolderPath(CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, S_OK), WinPath(u"first"));
  EXPECT_EQ(Permissions("first"), 0755u);  // open to every user
  EXPECT_FALSE(Exists("second"));
  EXPECT_EQ(FolderPath(0x7F, E_INVALIDARG), u"");
  char16_t path[MAX_PATH];
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 2, path), E_INVALIDARG);
}

TEST(ComTest, InitialisationIsCountedPerThread) {
  // A thread of its own starts uninitialised, whatever other tests did on the main thread.
  std::thread([] {
    void* object = &object;
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoInitializeEx(&object, COINIT_APARTMENTTHREADED), E_INVALIDARG);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    std::thread([] {
      void* other = nullptr;
      EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, &other),
                CO_E_NOTINITIALIZED);
    }).join();
    CoUninitialize();
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, &object),
              S_OK);
    static_cast<IShellLinkW*>(object)->Release();
    CoUninitialize();
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, &object),
              CO_E_NOTINITIALIZED);
  }).join();
}

// A test with COM initialised on its thread.
class ComObjectTest : public FileTest {
 protected:
  ComObjectTest() { EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  ~ComObjectTest() override { CoUninitialize(); }

  static IShellLinkW* NewLink() {
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, &object),
              S_OK);
    return static_cast<IShellLinkW*>(object);
  }

  static IPersistFile* PersistenceOf(IShellLinkW* link) {
    void* object = nullptr;
    EXPECT_EQ(link->QueryInterface(IID_IPersistFile, &object), S_OK);
    return static_cast<IPersistFile*>(object);
  }

  static std::u16string TargetOf(IShellLinkW* link, HRESULT expected = S_OK) {
    char16_t path[MAX_PATH] = u"unchanged";
    EXPECT_EQ(link->GetPath(path, MAX_PATH, nullptr, 0), expected);
    return path;
  }

  std::string LinkText(const std::string& link) const {
    char target[PATH_MAX];
    const ssize_t length = readlink(PosixPath(link).c_str(), target, sizeof(target));
    return length < 0 ? "" : std::string(target, length);
  }
};

TEST_F(ComObjectTest, OnlyTheShellLinkClassAndItsInterfacesAreKnown) {
  constexpr CLSID kUnknownClass = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  void* object = &object;
  EXPECT_EQ(CoCreateInstance(kUnknownClass, nullptr, CLSCTX_ALL, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &object),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, kUnknownClass, &object),
            E_NOINTERFACE);
  IShellLinkW* link = NewLink();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, link, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr),
            E_POINTER);

  // Every interface of the object leads back to the same object.
  IPersistFile* persistence = PersistenceOf(link);
  void* unknownOfLink = nullptr;
  void* unknownOfPersistence = nullptr;
  ASSERT_EQ(link->QueryInterface(IID_IUnknown, &unknownOfLink), S_OK);
  ASSERT_EQ(persistence->QueryInterface(IID_IUnknown, &unknownOfPersistence), S_OK);
  EXPECT_EQ(unknownOfLink, unknownOfPersistence);
  CLSID classId{};
  EXPECT_EQ(persistence->GetClassID(&classId), S_OK);
  EXPECT_TRUE(IsEqualGUID(classId, CLSID_ShellLink));
  EXPECT_EQ(link->SetDescription(u"description"), E_NOTIMPL);
  // Four references: the creation, the persistence interface and the two IUnknown queries.
  EXPECT_EQ(static_cast<IUnknown*>(unknownOfLink)->Release(), 3u);
  static_cast<IUnknown*>(unknownOfPersistence)->Release();
  persistence->Release();
  EXPECT_EQ(link->Release(), 0u);
}

TEST_F(ComObjectTest, ASavedShortcutIsASymbolicLinkToItsTarget) {
  MakeFile("target.txt", "data");
  IShellLinkW* link = NewLink();
  EXPECT_EQ(TargetOf(link, S_FALSE), u"");
  ASSERT_EQ(link->SetPath(WinPath(u"target.txt").c_str()), S_OK);
  IPersistFile* persistence = PersistenceOf(link);
  EXPECT_EQ(persistence->IsDirty(), S_OK);
  ASSERT_EQ(persistence->Save(WinPath(u"shortcut.lnk").c_str(), TRUE), S_OK);
  EXPECT_EQ(persistence->IsDirty(), S_FALSE);
  EXPECT_EQ(LinkText("shortcut.lnk"), PosixPath("target.txt"));

  // Saving again replaces the link.
  MakeFolder("folder");
  ASSERT_EQ(link->SetPath(WinPath(u"folder").c_str()), S_OK);
  ASSERT_EQ(persistence->Save(nullptr, FALSE), S_OK);
  EXPECT_EQ(LinkText("shortcut.lnk"), PosixPath("folder"));
  persistence->Release();
  link->Release();
}

TEST_F(ComObjectTest, ALoadedShortcutResolvesToItsTarget) {
  MakeFile("target.txt", "data");
  ASSERT_EQ(symlink(PosixPath("target.txt").c_str(), PosixPath("absolute.lnk").c_str()), 0);
  ASSERT_EQ(symlink("target.txt", PosixPath("relative.lnk").c_str()), 0);
  for (const char16_t* name : {u"absolute.lnk", u"relative.lnk"}) {
    SCOPED_TRACE(Narrow(name));
    IShellLinkW* link = NewLink();
    IPersistFile* persistence = PersistenceOf(link);
    ASSERT_EQ(persistence->Load(WinPath(name).c_str(), STGM_READ), S_OK);
    EXPECT_EQ(link->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH), S_OK);
    char16_t path[MAX_PATH];
    WIN32_FIND_DATAW data;
    ASSERT_EQ(link->GetPath(path, MAX_PATH, &data, SLGP_UNCPRIORITY), S_OK);
    EXPECT_EQ(std::u16string(path), WinPath(u"target.txt"));
    EXPECT_EQ(std::u16string(data.cFileName), u"target.txt");
    EXPECT_EQ(data.nFileSizeLow, 4u);
    // A buffer too small receives the start of the path.
    ASSERT_EQ(link->GetPath(path, 4, nullptr, 0), S_OK);
    EXPECT_EQ(std::u16string(path), WinPath().substr(0, 3));
    persistence->Release();
    link->Release();
  }
}

TEST_F(ComObjectTest, ShortcutsWhoseTargetIsGoneDoNotResolve) {
  ASSERT_EQ(symlink(PosixPath("gone").c_str(), PosixPath("file.lnk").c_str()), 0);
  ASSERT_EQ(symlink(PosixPath("gone/file").c_str(), PosixPath("folder.lnk").c_str()), 0);
  for (const auto& [name, error] :
       {std::pair{u"file.lnk", ERROR_FILE_NOT_FOUND}, std::pair{u"folder.lnk", ERROR_PATH_NOT_FOUND}}) {
    IShellLinkW* link = NewLink();
    IPersistFile* persistence = PersistenceOf(link);
    ASSERT_EQ(persistence->Load(WinPath(name).c_str(), STGM_READ), S_OK);
    EXPECT_EQ(link->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH), HRESULT_FROM_WIN32(error));
    persistence->Release();
    link->Release();
  }
}

TEST_F(ComObjectTest, LoadingAndSavingFailAsWindowsDoes) {
  MakeFile("plain.lnk", "not a link");
  MakeFolder("folder");
  MakeFile("locked.lnk");
  MakeReadOnly("locked.lnk");
  IShellLinkW* link = NewLink();
  IPersistFile* persistence = PersistenceOf(link);
  EXPECT_EQ(persistence->Load(WinPath(u"missing.lnk").c_str(), STGM_READ),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(persistence->Load(WinPath(u"plain.lnk").c_str(), STGM_READ), E_FAIL);
  EXPECT_EQ(persistence->Load(WinPath(u"folder").c_str(), STGM_READ),
            HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  EXPECT_EQ(persistence->Save(WinPath(u"new.lnk").c_str(), TRUE), E_FAIL);  // no target yet
  EXPECT_EQ(link->SetPath(u"C:\\target"), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(link->SetPath(nullptr), E_INVALIDARG);
  ASSERT_EQ(link->SetPath(WinPath(u"folder").c_str()), S_OK);
  EXPECT_EQ(persistence->Save(WinPath(u"locked.lnk").c_str(), TRUE), E_ACCESSDENIED);
  EXPECT_EQ(persistence->Save(WinPath(u"folder").c_str(), TRUE), E_ACCESSDENIED);
  EXPECT_EQ(persistence->Save(nullptr, TRUE), E_INVALIDARG);  // no file of its own yet
  EXPECT_EQ(Contents("plain.lnk"), "not a link");
  persistence->Release();
  link->Release();
}

TEST_F(ComObjectTest, TheShellTellsShortcutsFoldersAndHiddenFiles) {
  MakeFile("file");
  MakeFile("plain.lnk");
  MakeFile(".hidden");
  MakeFile("locked");
  MakeReadOnly("locked");
  MakeFolder("folder");
  ASSERT_EQ(symlink(PosixPath("folder").c_str(), PosixPath("shortcut.lnk").c_str()), 0);
  const std::vector<std::pair<const char16_t*, DWORD>> cases = {
      {u"file", 0},
      {u"plain.lnk", 0},
      {u".hidden", SFGAO_HIDDEN},
      {u"locked", SFGAO_READONLY},
      {u"folder", SFGAO_FOLDER},
      {u"shortcut.lnk", SFGAO_LINK},
  };
  for (const auto& [name, attributes] : cases) {
    SCOPED_TRACE(Narrow(name));
    SHFILEINFOW info{};
    ASSERT_NE(SHGetFileInfoW(WinPath(name).c_str(), 0, &info, sizeof(info), SHGFI_ATTRIBUTES), 0u);
    EXPECT_EQ(info.dwAttributes, attributes | SFGAO_FILESYSTEM);
  }
  SHFILEINFOW info{};
  EXPECT_EQ(SHGetFileInfoW(WinPath(u"missing").c_str(), 0, &info, sizeof(info), SHGFI_ATTRIBUTES), 0u);
  EXPECT_EQ(SHGetFileInfoW(WinPath(u"file").c_str(), 0, &info, sizeof(info), 0x100), 0u);
}

}  // namespace
