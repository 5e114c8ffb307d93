#include "core/files/GSpecialFolders.h"

#include <vector>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/memory/GCountedModule.h"
#include "core/memory/GHashTable.h"
#include "core/text/GWideText.h"
#include "platform/WinAPI.h"

namespace {

// Filled on first request of each id; the first requests happen during start-up on one thread.
GServiceInstance<GHashTable<int32_t, GPathName>> gSpecialFolders;

GHashTable<int32_t, GPathName>& Table() {
  if (!gSpecialFolders.IsLive()) gSpecialFolders.Replace(new GHashTable<int32_t, GPathName>);
  return *gSpecialFolders.Get();
}

GPathName FromPlatform(const std::vector<WCHAR>& buffer) {
  GPathName path;
  path.SetPlatformText(GFromWideBuffer(FrameworkText(buffer.data()), buffer.size()));
  return path;
}

// A folder of the shell, created when it is missing.
GPathName ShellFolder(int csidl) {
  std::vector<WCHAR> buffer(MAX_PATH, 0);
  if (SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer.data()) !=
      S_OK) {
    throw GSimpleException(kErrorShell);
  }
  return FromPlatform(buffer);
}

// The answer of a query that fills a buffer and answers the number of units written (0 on failure, the
// buffer size when the text was cut).
template <typename Query>
GPathName QueriedPath(Query query) {
  std::vector<WCHAR> buffer(kLongPathUnits, 0);
  const DWORD length = query(kLongPathUnits, buffer.data());
  if (length == 0 || length >= kLongPathUnits) throw GSimpleException(kErrorPathNotFound);
  return FromPlatform(buffer);
}

// The module that holds this code: the plug-in, not the host that loaded it.
HMODULE OwnModule() {
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&OwnModule), &module)) {
    throw GSimpleException(kErrorPathNotFound);
  }
  return module;
}

GPathName ModuleFile(HMODULE module) {
  return QueriedPath(
      [module](DWORD size, LPWSTR buffer) { return GetModuleFileNameW(module, buffer, size); });
}

GPathName Child(int32_t id, const char* name) {
  GPathName folder = GetSpecialFolder(id);
  folder.Append(GPathName(name));
  return folder;
}

GPathName ComputeSpecialFolder(int32_t id) {
  switch (id) {
    case kSpecialFolderRoamingAppData:
    case kSpecialFolderUserAppData:
      return ShellFolder(CSIDL_APPDATA);
    case kSpecialFolderSystem:
      return ShellFolder(CSIDL_SYSTEM);
    case kSpecialFolderModuleFile:
      return ModuleFile(OwnModule());
    case kSpecialFolderHostFile:
      return ModuleFile(nullptr);
    case kSpecialFolderCommonAppData:
      return ShellFolder(CSIDL_COMMON_APPDATA);
    case kSpecialFolderTemporary:
      return QueriedPath([](DWORD size, LPWSTR buffer) { return GetTempPathW(size, buffer); });
    case kSpecialFolderWindows:
      return ShellFolder(CSIDL_WINDOWS);
    case kSpecialFolderResources: {
      GPathName resources = GetSpecialFolder(kSpecialFolderModuleFile).GetParent();
      resources.Append(GPathName("Resources"));
      return resources;
    }
    case kSpecialFolderCMap:
      return Child(kSpecialFolderResources, "CMap");
    case kSpecialFolderFontMetrics:
      return Child(kSpecialFolderResources, "FontMetrics");
    case kSpecialFolderStrings:
      return Child(kSpecialFolderResources, "Lng");
    case kSpecialFolderICC:
      return Child(kSpecialFolderResources, "ICC");
    case kSpecialFolderCommonPrefs:
      return Child(kSpecialFolderCommonAppData, "Talvaro Prefs Folder");
    case kSpecialFolderUserPrefs:
      return Child(kSpecialFolderRoamingAppData, "Talvaro Prefs Folder");
    case kSpecialFolderXML:
      return Child(kSpecialFolderResources, "xml");
    case kSpecialFolderUserTalvaro:
      return Child(kSpecialFolderRoamingAppData, "Talvaro");
    case kSpecialFolderArtwork:
      return Child(kSpecialFolderResources, "Artwork");
    default:
      return GPathName();
  }
}

}  // namespace

GPathName::GPathName(int32_t specialFolder) : GPathName(GetSpecialFolder(specialFolder)) {}

GPathName GetSpecialFolder(int32_t id) {
  if (const GPathName* known = Table().Lookup(id)) return *known;
  GPathName folder = ComputeSpecialFolder(id);
  Table().Set(id, folder);
  return folder;
}

void SetSpecialFolder(int32_t id, const GPathName& folder) { Table().Set(id, folder); }

void GReleaseSpecialFolders() {
  gSpecialFolders.Release();
}
