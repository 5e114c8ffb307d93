#include "apps/host/HostSuiteTables.h"

#include <cstring>
#include <string>

#include "apps/host/HostSuiteSupport.h"

namespace {

HostError StringNew(HostString** string, const char* bytes, int32_t byteCount, int32_t encoding) {
  if (!ActiveHostState()) return kHostBadParameterError;
  constexpr const char* kSuite = HostUnicodeStringSuite::kName;
  const bool valid = string && byteCount >= 0 && (bytes || byteCount == 0) && encoding == kHostUTF8Encoding &&
                     IsUtf8(reinterpret_cast<const unsigned char*>(bytes), static_cast<size_t>(byteCount));
  if (!valid) {
    return Log(kSuite, 0, "NewString", Join({std::to_string(byteCount) + " bytes", std::to_string(encoding)}),
               kHostBadParameterError, "not a UTF-8 text");
  }
  HostString created;
  created.fUtf8.assign(bytes ? bytes : "", static_cast<size_t>(byteCount));
  *string = ActiveHostState()->fStrings.Create(std::move(created));
  return Log(kSuite, 0, "NewString",
             Join({Quote((*string)->fUtf8), std::to_string(byteCount), std::to_string(encoding)}),
             kHostNoError, "gives string " + std::to_string((*string)->fNumber));
}

HostError StringDispose(HostString* string) {
  if (!ActiveHostState()) return kHostBadParameterError;
  const std::string arguments = Join({Describe(string)});
  const bool disposed = ActiveHostState()->fStrings.Destroy(string);
  return Log(HostUnicodeStringSuite::kName, 3, "DisposeString", arguments,
             disposed ? kHostNoError : kHostBadParameterError);
}

HostError StringGetBytes(HostString* string, int32_t encoding, char** block, int32_t* byteCount) {
  if (!ActiveHostState()) return kHostBadParameterError;
  const HostString* live = ActiveHostState()->fStrings.Find(string);
  const std::string arguments = Join({Describe(string), std::to_string(encoding)});
  if (!live || encoding != kHostUTF8Encoding || !block || !byteCount) {
    return Log(HostUnicodeStringSuite::kName, 37, "GetBytes", arguments, kHostBadParameterError);
  }
  auto bytes = std::make_unique<char[]>(live->fUtf8.size() + 1);
  std::memcpy(bytes.get(), live->fUtf8.c_str(), live->fUtf8.size() + 1);
  *block = bytes.get();
  *byteCount = static_cast<int32_t>(live->fUtf8.size());
  ActiveHostState()->fBlocks.emplace(bytes.get(), std::move(bytes));
  return Log(HostUnicodeStringSuite::kName, 37, "GetBytes", arguments, kHostNoError,
             "gives a block of " + std::to_string(*byteCount) + " bytes");
}

}  // namespace

const HostUnicodeStringSuite kUnicodeStringSuite{&StringNew, {}, &StringDispose, {}, &StringGetBytes};
