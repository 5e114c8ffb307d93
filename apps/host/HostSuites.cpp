#include "apps/host/HostSuites.h"

#include <cstring>
#include <utility>

#include "apps/host/HostSuiteSupport.h"
#include "apps/host/HostSuiteTables.h"

namespace {

HostState* sState = nullptr;

const HostFoldersSuite kFoldersSuite{};

struct OfferedSuite {
  const char* fName;
  int32_t fVersion;
  const void* fTable;
};

template <class Suite>
constexpr OfferedSuite Offer(const Suite& table) {
  return {Suite::kName, Suite::kVersion, &table};
}

const OfferedSuite kOfferedSuites[] = {
    Offer(kAccessSuite),        Offer(kBlocksSuite),  Offer(kUnicodeStringSuite),
    Offer(kMenuSuite),          Offer(kContextSuite), Offer(kDocumentSuite),
    Offer(kActionManagerSuite), Offer(kFoldersSuite), Offer(kFilePathSuite),
};

const OfferedSuite* FindOfferedSuite(const char* name, int32_t version) {
  for (const OfferedSuite& suite : kOfferedSuites) {
    if (std::strcmp(suite.fName, name) == 0 && suite.fVersion == version) return &suite;
  }
  return nullptr;
}

// SP Basic Suite

constexpr char kBasicSuiteName[] = "SP Basic Suite";

HostError BasicAcquireSuite(const char* name, int32_t version, const void** suite) {
  if (!sState) return kHostBadParameterError;
  const std::string arguments = Join({QuoteOrNull(name), std::to_string(version)});
  if (!name || !suite) return Log(kBasicSuiteName, 0, "AcquireSuite", arguments, kHostBadParameterError);
  HostSuiteUse& use = sState->fSuiteUses[name];
  const OfferedSuite* offered = FindOfferedSuite(name, version);
  if (!offered || sState->fRefusedSuites.count(name)) {
    ++use.fRefused;
    return Log(kBasicSuiteName, 0, "AcquireSuite", arguments, kHostSuiteNotFoundError,
               offered ? "refused as told" : "not offered");
  }
  ++use.fAcquired;
  *suite = offered->fTable;
  return Log(kBasicSuiteName, 0, "AcquireSuite", arguments, kHostNoError);
}

HostError BasicReleaseSuite(const char* name, int32_t version) {
  if (!sState) return kHostBadParameterError;
  const std::string arguments = Join({QuoteOrNull(name), std::to_string(version)});
  if (!name || !FindOfferedSuite(name, version)) {
    return Log(kBasicSuiteName, 1, "ReleaseSuite", arguments, kHostBadParameterError, "not offered");
  }
  HostSuiteUse& use = sState->fSuiteUses[name];
  if (use.Held() == 0) {
    ++use.fUnmatchedReleases;
    return Log(kBasicSuiteName, 1, "ReleaseSuite", arguments, kHostBadParameterError, "not held");
  }
  ++use.fReleased;
  return Log(kBasicSuiteName, 1, "ReleaseSuite", arguments, kHostNoError);
}

const HostBasicSuite kBasicSuite{&BasicAcquireSuite, &BasicReleaseSuite};

}  // namespace

void SetActiveHostState(HostState* state) { sState = state; }

HostState* ActiveHostState() { return sState; }

const HostBasicSuite& GetStandInBasicSuite() { return kBasicSuite; }

std::vector<std::string> GetOfferedSuiteNames() {
  std::vector<std::string> names;
  for (const OfferedSuite& suite : kOfferedSuites) names.emplace_back(suite.fName);
  return names;
}
