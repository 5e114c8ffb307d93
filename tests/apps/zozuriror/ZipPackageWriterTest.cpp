#include "apps/zozuriror/ZipPackageWriter.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/BadPathFixture.h"

namespace {

using ZipPackageWriterTest = BadPathTest;

// The writer creates or replaces its archive: given a path that the platform would take for a neighbour's
// name, it would write over that neighbour.
TEST_F(ZipPackageWriterTest, RefusesAPathThatWouldNameItsNeighbour) {
  ExpectEveryServiceRefusesEveryBadPath(
      {{"ZipPackageWriter", kErrorInvalidPath, [](const GPathName& bad, const GPathName&) {
          ZipPackageWriter writer(bad);
          return writer.Close();
        }}});
}

}  // namespace
