// TempHome: a fresh folder for one test, with HOME (its "home"), XDG_CONFIG_HOME (its "config", created by
// the first request), TMPDIR (its "tmp") and the root of the platform's named kernel objects
// ZZ_KERNEL_OBJECTS (its "objects", created by the first named object) redirected into it and
// XDG_CONFIG_DIRS unset, so that parallel tests never meet, neither in files nor in named mutexes and
// sections; on Windows also TMP and TEMP, from which the system takes its temporary folder, and ZZ_APPDATA,
// the roaming application data folder of the Wine prefix's user (tools/wine-run), "config" as on Linux, so
// that the programs a test starts share it. The destructor restores the environment and the current folder
// and removes the folder, read-only sub-folders included.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "tests/support/ScopedEnvironmentVariable.h"

// A new folder of its own below the system's temporary folder, as a path with "/" separators; empty when
// none can be made.
inline std::string MakeTemporaryFolder() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto folder = std::filesystem::temp_directory_path() / ("zz-test-" + std::to_string(random() % 1000000007));
    std::error_code error;
    if (std::filesystem::create_directory(folder, error)) return folder.generic_string();
  }
  return std::string();
}

// The internal notation of an absolute path with "/" separators: the platform layer's drive Z: is the POSIX
// root; a Windows path is already one ("C:/Users/...").
inline std::string InternalPathText(const std::string& path) {
#ifdef _WIN32
  return path;
#else
  return "Z:" + path;
#endif
}

class TempHome {
 public:
  TempHome() {
    fRoot = MakeTemporaryFolder();
    if (fRoot.empty()) ADD_FAILURE() << "cannot create a temporary folder";
    fSavedFolder = std::filesystem::current_path();
    std::filesystem::create_directories(fRoot + "/home");
    std::filesystem::create_directories(fRoot + "/tmp");
    Redirect("HOME", fRoot + "/home");
    Redirect("XDG_CONFIG_HOME", fRoot + "/config");
    Redirect("TMPDIR", fRoot + "/tmp");
#ifdef _WIN32
    Redirect("TMP", fRoot + "/tmp");
    Redirect("TEMP", fRoot + "/tmp");
    // Windows names no application data folder that does not exist.
    std::filesystem::create_directories(fRoot + "/config");
    Redirect("ZZ_APPDATA", fRoot + "/config");
#endif
    Redirect("ZZ_KERNEL_OBJECTS", Objects());
    Redirect("XDG_CONFIG_DIRS", std::nullopt);
  }

  ~TempHome() {
    std::error_code ignored;
    std::filesystem::current_path(fSavedFolder, ignored);
    for (const auto& [name, value] : fSaved) SetEnvironmentVariableText(name, value);
    // Read-only folders must become writable before their entries can go (for users other than root).
    std::filesystem::permissions(fRoot, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fRoot, ignored)) {
      if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
    std::filesystem::remove_all(fRoot, ignored);
  }

  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  // The path of the folder (a POSIX path, or on Windows one with "/" separators).
  const std::string& Root() const { return fRoot; }
  // The POSIX path of the redirected temporary folder.
  std::string Temporary() const { return fRoot + "/tmp"; }
  // The POSIX path of the redirected root of the named kernel objects.
  std::string Objects() const { return fRoot + "/objects"; }

 private:
  void Redirect(const char* name, const std::optional<std::string>& value) {
    const char* old = getenv(name);
    fSaved.emplace(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    SetEnvironmentVariableText(name, value);
  }

  std::string fRoot;
  std::filesystem::path fSavedFolder;
  std::map<std::string, std::optional<std::string>> fSaved;
};
