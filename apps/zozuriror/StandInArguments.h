// The arguments of a stand-in command: its operands, options with a value ("--name value", which may be
// repeated) and switches ("--name"), parsed against the options the command takes. Every argument that
// begins with "-" (but "-" alone) is an option, so that a mistyped one is refused rather than taken for a
// name.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class StandInArguments {
 public:
  // False, with the reason, for an option the command does not take or one without its value.
  bool Parse(const std::vector<std::string>& arguments, const std::set<std::string>& valueOptions,
             const std::set<std::string>& switches, std::string& error);

  const std::vector<std::string>& Operands() const { return fOperands; }
  // The values of an option in the order given.
  std::vector<std::string> Values(const std::string& option) const;
  // The last value of an option, or the fallback.
  std::string Value(const std::string& option, const std::string& fallback) const;
  bool Has(const std::string& option) const { return fOptions.count(option) != 0 || fSwitches.count(option) != 0; }

 private:
  std::vector<std::string> fOperands;
  std::multimap<std::string, std::string> fOptions;
  std::set<std::string> fSwitches;
};

// Splits "KEY=VALUE" at its first "="; false without one or with an empty key.
bool SplitAssignment(const std::string& text, std::string& key, std::string& value);
bool IsAssignment(const std::string& text);
