#include "apps/host/HostSuiteTables.h"

#include <string>

#include "apps/host/HostSuiteSupport.h"

namespace {

HostError DocumentGetFilePath(HostFilePath** path) {
  if (!ActiveHostState()) return kHostBadParameterError;
  if (!ActiveHostState()->fDocument || !path) {
    return Log(HostDocumentSuite::kName, 0, "GetFilePath", "()",
               path ? kHostNoDocumentError : kHostBadParameterError);
  }
  *path = ActiveHostState()->fFilePaths.Create({0, ActiveHostState()->fDocument->fHostPath});
  return Log(HostDocumentSuite::kName, 0, "GetFilePath", "()", kHostNoError, "gives " + Describe(*path));
}

HostError DocumentGetRulerUnit(uint16_t* unit) {
  if (!ActiveHostState()) return kHostBadParameterError;
  if (!ActiveHostState()->fDocument || !unit) {
    return Log(HostDocumentSuite::kName, 5, "GetRulerUnit", "()",
               unit ? kHostNoDocumentError : kHostBadParameterError);
  }
  *unit = ActiveHostState()->fDocument->fRulerUnit;
  ActiveHostState()->fRulerUnitReads.push_back(*unit);
  return Log(HostDocumentSuite::kName, 5, "GetRulerUnit", "()", kHostNoError,
             "gives " + std::to_string(*unit) + " (" + DescribeRulerUnit(*unit) + ")");
}

}  // namespace

const HostDocumentSuite kDocumentSuite{&DocumentGetFilePath, {}, &DocumentGetRulerUnit};
