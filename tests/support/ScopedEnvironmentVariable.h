// ScopedEnvironmentVariable: sets an environment variable for one test (and the processes it starts), or
// removes it, and restores what it was afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets the variable, or removes it for no value, in the environment of the process (on Windows both the C
// library's copy and the system's, which the platform calls read).
inline void SetEnvironmentVariableText(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  _putenv_s(name.c_str(), value ? value->c_str() : "");  // an empty value removes the variable
#else
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
#endif
}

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
  void Set(const std::optional<std::string>& value) const { SetEnvironmentVariableText(fName, value); }

  std::string fName;
  std::optional<std::string> fSaved;
};
