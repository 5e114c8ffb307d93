#include "zozuriror/ipc/GIPCNamespaces.h"

#include <atomic>

#include "core/encodings/GPlatformEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/encodings/PWinPlatformEncoding.h"
#include "zozuriror/system/GWindowsEdition.h"

namespace {

constexpr char kGlobalPrefix[] = "Global\\";
constexpr int32_t kServer2003 = kEditionWindowsXP64 + 1;

// The kept mutex prefix, one of two literals; null until the first call.
std::atomic<const char*> gMutexNamePrefix{nullptr};

const char* MutexNamePrefixText(int32_t editionCode) {
  return editionCode >= kEditionWindows2000 && editionCode <= kServer2003 ? "" : kGlobalPrefix;
}

}  // namespace

bool IsEditionWithoutSessions(int32_t editionCode) {
  return editionCode >= kEditionWindows2000 && editionCode <= kEditionWindowsXP64;
}

GString GetMutexNamePrefixOf(int32_t editionCode) { return GString(MutexNamePrefixText(editionCode)); }

GString GetSessionNamePrefixOf(int32_t editionCode, int32_t sessionId) {
  if (IsEditionWithoutSessions(editionCode)) return GString();
  if (sessionId < 0) return GString(kGlobalPrefix);
  GString prefix("Session\\");
  prefix.Append(GString(sessionId));
  prefix.Append(GString("\\"));
  return prefix;
}

GString GetMutexNamePrefix() {
  const char* prefix = gMutexNamePrefix.load();
  if (prefix == nullptr) {
    prefix = MutexNamePrefixText(GetWindowsEditionCode());
    gMutexNamePrefix.store(prefix);
  }
  return GString(prefix);
}

GBuffer GetAnsiObjectName(const GString& name) { return name.GetAs(GetPlatformEncodingFactory()->GetSystemEncoding()); }
