#include "apps/zozuriror/StandInArguments.h"

bool StandInArguments::Parse(const std::vector<std::string>& arguments, const std::set<std::string>& valueOptions,
                             const std::set<std::string>& switches, std::string& error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.size() < 2 || argument[0] != '-') {
      fOperands.push_back(argument);
    } else if (switches.count(argument) != 0) {
      fSwitches.insert(argument);
    } else if (valueOptions.count(argument) == 0) {
      error = "unknown option " + argument;
      return false;
    } else if (i + 1 == arguments.size()) {
      error = argument + " needs a value";
      return false;
    } else {
      fOptions.emplace(argument, arguments[++i]);
    }
  }
  return true;
}

std::vector<std::string> StandInArguments::Values(const std::string& option) const {
  std::vector<std::string> values;
  const auto [first, last] = fOptions.equal_range(option);
  for (auto value = first; value != last; ++value) values.push_back(value->second);
  return values;
}

std::string StandInArguments::Value(const std::string& option, const std::string& fallback) const {
  const std::vector<std::string> values = Values(option);
  return values.empty() ? fallback : values.back();
}

bool SplitAssignment(const std::string& text, std::string& key, std::string& value) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  key = text.substr(0, equals);
  value = text.substr(equals + 1);
  return true;
}

bool IsAssignment(const std::string& text) {
  std::string key;
  std::string value;
  return SplitAssignment(text, key, value);
}
