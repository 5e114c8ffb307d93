// The file replacement refuses a path whose platform text would name a neighbouring file, as every
// file-system service does (tests/core/GPlatformPathTextTest.cpp).
#include "settings/GFileReplacement.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/BadPathFixture.h"

namespace {

using GFileReplacementPathTest = BadPathTest;

TEST_F(GFileReplacementPathTest, ReplacingRefusesAPathThatWouldNameItsNeighbour) {
  using P = const GPathName&;
  const std::vector<PathService> services = {
      {"ReplaceFileContent", kErrorInvalidPath,
       [](P bad, P) {
         ReplaceFileContent(bad, GBuffer("new"));
         return true;
       }},
      {"RemoveInterruptedReplacements", 0,
       [](P bad, P) {
         RemoveInterruptedReplacements(bad);
         return false;
       }},
  };
  ExpectEveryServiceRefusesEveryBadPath(services);
}

}  // namespace
