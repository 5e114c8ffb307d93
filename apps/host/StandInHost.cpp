#include "apps/host/StandInHost.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <filesystem>
#include <stdexcept>

#include "apps/host/HostSuites.h"

namespace {

StandInHost* sActiveHost = nullptr;

// The module is loaded as the host loads its plug-ins: LoadLibrary and GetProcAddress on Windows, dlopen
// and dlsym here.
#ifdef _WIN32
// The DLLs the module links (Qt's) are found in its own folder first, as for the plug-ins of the host.
void* LoadModule(const std::filesystem::path& path, std::string* error) {
  HMODULE module = LoadLibraryExW(path.wstring().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) *error = "cannot load " + path.string() + ": system error " + std::to_string(GetLastError());
  return module;
}

void* FindEntry(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void UnloadModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }
#else
void* LoadModule(const std::filesystem::path& path, std::string* error) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!module) *error = dlerror();
  return module;
}

void* FindEntry(void* module, const char* name) { return dlsym(module, name); }

void UnloadModule(void* module) { dlclose(module); }
#endif

}  // namespace

std::string HostNotation(const std::string& path) {
  // A host answers its plug-in and never throws into it: a path that cannot be made absolute stays as it is.
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  // On Windows the absolute path has its drive; here the root is the platform layer's drive Z:.
#ifdef _WIN32
  std::string text = absolute.lexically_normal().string();
#else
  std::string text = "Z:" + absolute.lexically_normal().string();
#endif
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

StandInHost::StandInHost(std::ostream* trace) : fState(trace) {
  if (sActiveHost) throw std::logic_error("only one StandInHost may be active in a process");
  sActiveHost = this;
  SetActiveHostState(&fState);
}

StandInHost::~StandInHost() {
  if (fModule) UnloadModule(fModule);
  SetActiveHostState(nullptr);
  sActiveHost = nullptr;
}

bool StandInHost::LoadPlugin(const std::string& modulePath, std::string* error) {
  // An absolute path, so that the loader does not search its library path for a bare file name. Like the
  // host, the stand-in never unmaps a plug-in: the plug-in's framework keeps process-wide objects (its
  // allocator, the out-of-memory handler it installs) that must outlive every host call.
  void* module = LoadModule(std::filesystem::absolute(modulePath), error);
  if (!module) return false;
  auto entry = reinterpret_cast<HostPluginEntry>(FindEntry(module, kHostPluginEntryName));
  if (!entry) {
    *error = modulePath + " has no " + kHostPluginEntryName;
    UnloadModule(module);
    return false;
  }
  if (fModule) UnloadModule(fModule);
  fModule = module;
  fEntry = entry;
  return true;
}

void StandInHost::UsePluginEntry(HostPluginEntry entry) { fEntry = entry; }

void StandInHost::OpenDocument(const std::string& path) {
  fState.fDocument = HostDocument{path, HostNotation(path), kHostPointsUnit, {}};
}

void StandInHost::OpenUntitledDocument() { fState.fDocument = HostDocument{}; }

void StandInHost::CloseDocument() { fState.fDocument.reset(); }

void StandInHost::SetRulerUnit(uint16_t code) {
  if (fState.fDocument) fState.fDocument->fRulerUnit = code;
}

void StandInHost::SetDocumentPages(const HostPageModel& pages) {
  if (fState.fDocument) fState.fDocument->fPages = pages;
}

void StandInHost::ForceSaveResult(std::optional<HostError> code) { fState.fForcedSaveResult = code; }

void StandInHost::RefuseSuite(const std::string& name) { fState.fRefusedSuites.insert(name); }

void StandInHost::AcceptSuite(const std::string& name) { fState.fRefusedSuites.erase(name); }

HostMessageHeader StandInHost::MakeHeader() {
  return HostMessageHeader{0, &fState.fPlugin, nullptr, &GetStandInBasicSuite()};
}

HostError StandInHost::SendStartup() {
  HostMessageHeader message = MakeHeader();
  return Deliver(kHostInterfaceCaller, kHostStartupSelector, &message);
}

HostError StandInHost::SendShutdown() {
  HostMessageHeader message = MakeHeader();
  return Deliver(kHostInterfaceCaller, kHostShutdownSelector, &message);
}

HostError StandInHost::SendMenuGo(HostMenuItem* item) {
  HostMenuMessage message{MakeHeader(), item};
  return Deliver(kHostMenuCaller, kHostMenuGoSelector, &message);
}

HostError StandInHost::Send(const char* caller, const char* selector) {
  HostMessageHeader message = MakeHeader();
  return Deliver(caller, selector, &message);
}

HostError StandInHost::Deliver(const char* caller, const char* selector, void* message) {
  if (!fEntry) throw std::logic_error("no plug-in is loaded");
  Note("  PluginMain(" + Quote(caller) + ", " + Quote(selector) + ")");
  const HostError result = fEntry(caller, selector, message);
  Note("  answered " + FormatHostCode(result));
  return result;
}

HostSuiteUse StandInHost::SuiteUse(const std::string& name) const {
  auto found = fState.fSuiteUses.find(name);
  return found == fState.fSuiteUses.end() ? HostSuiteUse{} : found->second;
}

std::vector<std::string> StandInHost::UnbalancedSuites() const {
  std::vector<std::string> unbalanced;
  for (const auto& [name, use] : fState.fSuiteUses) {
    if (use.Held() != 0 || use.fUnmatchedReleases != 0) {
      unbalanced.push_back(Quote(name) + ": acquired " + std::to_string(use.fAcquired) + ", released " +
                           std::to_string(use.fReleased) + ", released without holding it " +
                           std::to_string(use.fUnmatchedReleases));
    }
  }
  return unbalanced;
}

HostObjectCounts StandInHost::LiveObjects() const {
  return {fState.fAccessHandles.LiveCount(), fState.fStrings.LiveCount(), fState.fBlocks.size(),
          fState.fFilePaths.LiveCount(), fState.fParameterBlocks.LiveCount()};
}
