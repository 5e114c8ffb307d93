#include "apps/host/HostSuiteTables.h"

#include <cstring>
#include <optional>
#include <string>

#include "apps/host/HostSaveDocumentAs.h"
#include "apps/host/HostSuiteSupport.h"

namespace {

HostError ActionPlayEvent(const char* eventName, int32_t dialogMode, HostActionParameters* parameters) {
  if (!ActiveHostState()) return kHostBadParameterError;
  const std::string arguments = Join({QuoteOrNull(eventName), std::to_string(dialogMode), Describe(parameters)});
  const HostActionParameters* live = ActiveHostState()->fParameterBlocks.Find(parameters);
  if (!live) return Log(HostActionManagerSuite::kName, 25, "PlayEvent", arguments, kHostBadParameterError);
  if (!eventName || std::strcmp(eventName, kHostSaveAsEvent) != 0) {
    return Log(HostActionManagerSuite::kName, 25, "PlayEvent", arguments, kHostNotImplementedError,
               "this host plays no other event than \"" + std::string(kHostSaveAsEvent) + "\"");
  }
  const HostSaveOutcome outcome = PlaySaveDocumentAs(*ActiveHostState(), *live);
  return Log(HostActionManagerSuite::kName, 25, "PlayEvent", arguments, outcome.fResult, outcome.fNote);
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

// A value as the log shows it: numbers and booleans as they are, texts in quotes.
std::string DescribeValue(const HostActionValue& value) {
  switch (value.fType) {
    case HostActionValue::Type::kInteger: return std::to_string(value.fInteger);
    case HostActionValue::Type::kBoolean: return value.fBoolean ? "true" : "false";
    case HostActionValue::Type::kText:
    case HostActionValue::Type::kHostString: return Quote(value.fText);
  }
  return {};
}

// Stores one parameter value; a value that is not there (null) is a bad parameter.
HostError SetParameter(int entry, const char* name, HostActionParameters* parameters,
                       const std::optional<HostActionValue>& value, HostKey key) {
  HostActionParameters* live = ActiveHostState()->fParameterBlocks.Find(parameters);
  const std::string arguments =
      Join({Describe(parameters), FormatHostKey(key), value ? DescribeValue(*value) : "null"});
  if (!live || !value) {
    return Log(HostActionManagerSuite::kName, entry, name, arguments, kHostBadParameterError);
  }
  live->fValues.push_back(*value);
  return Log(HostActionManagerSuite::kName, entry, name, arguments, kHostNoError);
}

HostActionValue MakeValue(HostKey key, HostActionValue::Type type) {
  HostActionValue value;
  value.fKey = key;
  value.fType = type;
  return value;
}

HostError ActionSetInteger(HostActionParameters* parameters, HostKey key, int32_t integer) {
  if (!ActiveHostState()) return kHostBadParameterError;
  HostActionValue value = MakeValue(key, HostActionValue::Type::kInteger);
  value.fInteger = integer;
  return SetParameter(38, "SetInteger", parameters, value, key);
}

HostError ActionSetText(HostActionParameters* parameters, HostKey key, const char* text) {
  if (!ActiveHostState()) return kHostBadParameterError;
  std::optional<HostActionValue> value;
  if (text) {
    value = MakeValue(key, HostActionValue::Type::kText);
    value->fText = text;
  }
  return SetParameter(44, "SetText", parameters, value, key);
}

HostError ActionSetBoolean(HostActionParameters* parameters, HostKey key, bool boolean) {
  if (!ActiveHostState()) return kHostBadParameterError;
  HostActionValue value = MakeValue(key, HostActionValue::Type::kBoolean);
  value.fBoolean = boolean;
  return SetParameter(46, "SetBoolean", parameters, value, key);
}

HostError ActionSetHostString(HostActionParameters* parameters, HostKey key, HostString* string) {
  if (!ActiveHostState()) return kHostBadParameterError;
  const HostString* live = ActiveHostState()->fStrings.Find(string);
  std::optional<HostActionValue> value;
  if (live) {
    value = MakeValue(key, HostActionValue::Type::kHostString);
    value->fText = live->fUtf8;
  }
  return SetParameter(63, "SetHostString", parameters, value, key);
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
