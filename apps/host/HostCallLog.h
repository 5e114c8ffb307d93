// The record of every suite call the plug-in makes, and the texts the host stand-in shows for host codes,
// action keys and ruler units.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "hostinterface/AIHostInterface.h"

// One call of a suite entry.
struct HostCall {
  std::string fSuite;
  int fEntry = 0;
  std::string fEntryName;
  std::string fArguments;  // as shown: "("AI Menu Suite", 11)"
  HostError fResult = kHostNoError;
  std::string fNote;  // what the host made of it: "gives item 1", "refused as told"
};

// HostCallLog: keeps every call in order and, given a trace stream, also prints each one as it happens.
class HostCallLog {
 public:
  explicit HostCallLog(std::ostream* trace) : fTrace(trace) {}

  // Records a call and answers its result, so that an entry can end with `return log.Add(...)`.
  HostError Add(HostCall call);
  // Prints a line of the host's own to the trace stream.
  void Note(const std::string& line) const;

  const std::vector<HostCall>& Calls() const { return fCalls; }

 private:
  std::ostream* fTrace;
  std::vector<HostCall> fCalls;
};

// 0, a four-character code in single quotes ('S!Fd'), or the decimal number when the code is neither.
std::string FormatHostCode(HostError code);
// The four characters of an action key in double quotes ("frmt").
std::string FormatHostKey(HostKey key);
// A text in double quotes.
std::string Quote(const std::string& text);
// What the host calls a ruler unit: "points", "pixels", ... or "no unit of this host".
std::string DescribeRulerUnit(uint16_t code);
