#include "apps/host/HostSuiteTables.h"

#include <string>

#include "apps/host/HostSuiteSupport.h"

namespace {

HostError ActionPlayEvent(const char* eventName, int32_t dialogMode, HostActionParameters* parameters) {
  if (!ActiveHostState()) return kHostBadParameterError;
  return Log(HostActionManagerSuite::kName, 25, "PlayEvent",
             Join({QuoteOrNull(eventName), std::to_string(dialogMode), Describe(parameters)}),
             kHostNotImplementedError, "this host does not play action events yet");
}

HostError ActionNewParameters(HostActionParameters** parameters) {
  if (!ActiveHostState()) return kHostBadParameterError;
  if (!parameters) {
    return Log(HostActionManagerSuite::kName, 31, "NewParameters", "(null)", kHostBadParameterError);
  }
  *parameters = ActiveHostState()->fParameterBlocks.Create({});
  return Log(HostActionManagerSuite::kName, 31, "NewParameters", "()", kHostNoError,
             "gives " + Describe(*parameters));
}

HostError ActionDisposeParameters(HostActionParameters* parameters) {
  if (!ActiveHostState()) return kHostBadParameterError;
  const std::string arguments = Join({Describe(parameters)});
  const bool disposed = ActiveHostState()->fParameterBlocks.Destroy(parameters);
  return Log(HostActionManagerSuite::kName, 32, "DisposeParameters", arguments,
             disposed ? kHostNoError : kHostBadParameterError);
}

// Stores one parameter value; a value that is not there (null) is a bad parameter.
HostError SetParameter(int entry, const char* name, HostActionParameters* parameters, HostKey key,
                       const std::optional<std::string>& value) {
  HostActionParameters* live = ActiveHostState()->fParameterBlocks.Find(parameters);
  const std::string arguments = Join({Describe(parameters), FormatHostKey(key), value.value_or("null")});
  if (!live || !value) {
    return Log(HostActionManagerSuite::kName, entry, name, arguments, kHostBadParameterError);
  }
  live->fValues.emplace_back(key, *value);
  return Log(HostActionManagerSuite::kName, entry, name, arguments, kHostNoError);
}

HostError ActionSetInteger(HostActionParameters* parameters, HostKey key, int32_t value) {
  if (!ActiveHostState()) return kHostBadParameterError;
  return SetParameter(38, "SetInteger", parameters, key, std::to_string(value));
}

HostError ActionSetText(HostActionParameters* parameters, HostKey key, const char* value) {
  if (!ActiveHostState()) return kHostBadParameterError;
  return SetParameter(44, "SetText", parameters, key,
                      value ? std::optional<std::string>(Quote(value)) : std::nullopt);
}

HostError ActionSetBoolean(HostActionParameters* parameters, HostKey key, bool value) {
  if (!ActiveHostState()) return kHostBadParameterError;
  return SetParameter(46, "SetBoolean", parameters, key, value ? "true" : "false");
}

HostError ActionSetHostString(HostActionParameters* parameters, HostKey key, HostString* value) {
  if (!ActiveHostState()) return kHostBadParameterError;
  const HostString* live = ActiveHostState()->fStrings.Find(value);
  return SetParameter(63, "SetHostString", parameters, key,
                      live ? std::optional<std::string>(Quote(live->fUtf8)) : std::nullopt);
}

}  // namespace

const HostActionManagerSuite kActionManagerSuite{{},
                                                 &ActionPlayEvent,
                                                 {},
                                                 &ActionNewParameters,
                                                 &ActionDisposeParameters,
                                                 {},
                                                 &ActionSetInteger,
                                                 {},
                                                 &ActionSetText,
                                                 nullptr,
                                                 &ActionSetBoolean,
                                                 {},
                                                 &ActionSetHostString};
