// Access to the host's suites from inside the plug-in: the basic suite of the latest host call, and
// GAICSAcquiredSuite, which holds one suite for the length of a scope.
#pragma once

#include "core/memory/GNonCopyable.h"
#include "hostinterface/AIHostInterface.h"

// Every PluginMain call brings the host's basic suite; it stays valid for the life of the plug-in.
void SetHostBasicSuite(const HostBasicSuite* basicSuite);

// Acquires a suite through the stored basic suite; kHostSuiteNotFoundError when there is none yet.
HostError AcquireHostSuite(const char* name, int32_t version, const void** suite);
void ReleaseHostSuite(const char* name, int32_t version);

// GAICSAcquiredSuite: acquires the suite Suite (by its kName and kVersion) on construction and releases it on
// destruction when the host answered the acquisition with success. Scopes nest, so suites are released in
// the reverse order of their acquisition.
template <class Suite>
class GAICSAcquiredSuite : GNonCopyable {
 public:
  GAICSAcquiredSuite() {
    const void* table = nullptr;
    fResult = AcquireHostSuite(Suite::kName, Suite::kVersion, &table);
    fAcquired = fResult == kHostNoError;
    fSuite = static_cast<const Suite*>(table);
    // A host that answers success without a table does not have the suite; the acquisition still counts.
    if (fAcquired && !fSuite) fResult = kHostSuiteNotFoundError;
    if (!fAcquired) fSuite = nullptr;
  }
  ~GAICSAcquiredSuite() {
    if (fAcquired) ReleaseHostSuite(Suite::kName, Suite::kVersion);
  }

  bool IsHeld() const { return fSuite != nullptr; }
  // The host's answer to the acquisition.
  HostError Result() const { return fResult; }
  const Suite* operator->() const { return fSuite; }

 private:
  const Suite* fSuite = nullptr;
  bool fAcquired = false;
  HostError fResult = kHostNoError;
};
