// ScopedEnvironmentVariable: sets an environment variable for one test (and the processes it starts), or
// removes it, and restores what it was afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(const char* name, const std::optional<std::string>& value) : fName(name) {
    if (const char* old = std::getenv(name)) fSaved = old;
    Set(value);
  }
  ~ScopedEnvironmentVariable() { Set(fSaved); }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  void Set(const std::optional<std::string>& value) const {
    if (value) {
      setenv(fName.c_str(), value->c_str(), 1);
    } else {
      unsetenv(fName.c_str());
    }
  }

  std::string fName;
  std::optional<std::string> fSaved;
};
