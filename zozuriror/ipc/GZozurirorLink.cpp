#include "zozuriror/ipc/GZozurirorLink.h"

#include <iterator>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/framework/GFramework.h"
#include "core/memory/GCountedModule.h"
#include "core/messages/GStringTables.h"
#include "zozuriror/ipc/GIPCIdentifiers.h"
#include "zozuriror/ipc/GIPCNamespaces.h"
#include "zozuriror/ipc/GPPIPCChannel.h"
#include "zozuriror/ipc/GPPIPCManager.h"
#include "zozuriror/ipc/GSessionInfo.h"

namespace {

// The texts of the link's module; no code of this system looks them up.
constexpr GStringTableEntry kLinkTexts[] = {
    {30050004, "Launch"}, {30050005, "Delete"}, {30050006, "Make Drop"}, {30050007, "Manual Reset"}, {30050008, "Reset"},
};

GModuleCount gLinkCount;
GServiceInstance<GPPIPCManager> gManager;

}  // namespace

void StartZozurirorLink() {
  if (!gLinkCount.Start()) return;
  if (!GInitializeFramework()) {
    gLinkCount.CancelStart();
    throw GSimpleException(kErrorGeneral);
  }
  try {
    StartIPCIdentifiers();
    try {
      gManager.Replace(new GPPIPCManager);
      RegisterStrings("enUS", "WinAnsiEncoding", kLinkTexts, static_cast<int32_t>(std::size(kLinkTexts)));
    } catch (...) {
      gManager.Release();
      StopIPCIdentifiers();
      throw;
    }
  } catch (...) {
    gLinkCount.CancelStart();
    GTerminateFramework();
    throw;
  }
}

void StopZozurirorLink() {
  if (!gLinkCount.Stop()) return;
  gManager.Release();
  StopIPCIdentifiers();
  GTerminateFramework();
}

GPPIPCManager* GetIPCManager() { return gManager.Get(); }

void GetLinkDirectoryObjectNames(GString& lock, GString& section) {
  const GString directory = GetDirectoryName(0);
  lock = GetMutexNamePrefix();
  lock.Append(GetIPCKindName(kIPCKindSharedLock));
  lock.Append(directory);
  GetSessionInfo().GetObjectNamePrefix(section, GetSessionInfo().GetSessionId());
  section.Append(GetIPCKindName(kIPCKindSharedData));
  section.Append(directory);
}
