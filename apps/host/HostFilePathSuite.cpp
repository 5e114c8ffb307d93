#include "apps/host/HostSuiteTables.h"

#include <string>

#include "apps/host/HostSuiteSupport.h"

namespace {

HostError FilePathDispose(HostFilePath* path) {
  if (!ActiveHostState()) return kHostBadParameterError;
  const std::string arguments = Join({Describe(path)});
  const bool disposed = ActiveHostState()->fFilePaths.Destroy(path);
  return Log(HostFilePathSuite::kName, 1, "DisposePath", arguments,
             disposed ? kHostNoError : kHostBadParameterError);
}

HostError FilePathNew(HostString* text, int32_t option1, int32_t option2, HostFilePath** path) {
  if (!ActiveHostState()) return kHostBadParameterError;
  const HostString* live = ActiveHostState()->fStrings.Find(text);
  const std::string arguments = Join({Describe(text), std::to_string(option1), std::to_string(option2)});
  if (!live || !path) return Log(HostFilePathSuite::kName, 15, "NewPath", arguments, kHostBadParameterError);
  *path = ActiveHostState()->fFilePaths.Create({0, live->fUtf8});
  return Log(HostFilePathSuite::kName, 15, "NewPath", arguments, kHostNoError, "gives " + Describe(*path));
}

HostError FilePathGetFullPath(HostFilePath* path, int32_t option, HostString** text) {
  if (!ActiveHostState()) return kHostBadParameterError;
  const HostFilePath* live = ActiveHostState()->fFilePaths.Find(path);
  const std::string arguments = Join({Describe(path), std::to_string(option)});
  if (!live || !text) {
    return Log(HostFilePathSuite::kName, 20, "GetFullPath", arguments, kHostBadParameterError);
  }
  *text = ActiveHostState()->fStrings.Create({0, live->fText});
  return Log(HostFilePathSuite::kName, 20, "GetFullPath", arguments, kHostNoError,
             "gives " + Describe(*text));
}

}  // namespace

const HostFilePathSuite kFilePathSuite{nullptr, &FilePathDispose, {}, &FilePathNew, {}, &FilePathGetFullPath};
