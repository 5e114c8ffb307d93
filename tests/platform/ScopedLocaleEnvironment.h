// ScopedLocaleEnvironment: sets the locale variables of the environment (LC_ALL, LC_CTYPE, LC_MESSAGES,
// LANG) for one test, the unnamed ones unset, and restores them afterwards.
#pragma once

#include <cstdlib>
#include <map>
#include <string>

#include "tests/support/ScopedEnvironmentVariable.h"

// Variable name to value.
using LocaleSettings = std::map<std::string, std::string>;

class ScopedLocaleEnvironment {
 public:
  explicit ScopedLocaleEnvironment(const LocaleSettings& settings) {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      if (value != nullptr) fSaved[name] = value;
      SetEnvironmentVariableText(name, std::nullopt);
    }
    for (const auto& [name, value] : settings) SetEnvironmentVariableText(name, value);
  }
  ~ScopedLocaleEnvironment() {
    for (const char* name : kVariables) {
      const auto saved = fSaved.find(name);
      SetEnvironmentVariableText(name, saved != fSaved.end() ? std::optional<std::string>(saved->second)
                                                             : std::nullopt);
    }
  }
  ScopedLocaleEnvironment(const ScopedLocaleEnvironment&) = delete;
  ScopedLocaleEnvironment& operator=(const ScopedLocaleEnvironment&) = delete;

 private:
  static constexpr const char* kVariables[] = {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG"};
  std::map<std::string, std::string> fSaved;
};
