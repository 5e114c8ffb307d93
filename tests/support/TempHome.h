// TempHome: a fresh folder for one test, with HOME (its "home"), XDG_CONFIG_HOME (its "config", created by
// the first request), TMPDIR (its "tmp") and the root of the platform's named kernel objects
// ZZ_KERNEL_OBJECTS (its "objects", created by the first named object) redirected into it and
// XDG_CONFIG_DIRS unset, so that parallel tests never meet, neither in files nor in named mutexes and
// sections. The destructor restores the environment and the current folder and removes the folder,
// read-only sub-folders included.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

class TempHome {
 public:
  TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zz-test-XXXXXX").string();
    if (mkdtemp(&pattern[0]) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
    fRoot = pattern;
    fSavedFolder = std::filesystem::current_path();
    std::filesystem::create_directories(fRoot + "/home");
    std::filesystem::create_directories(fRoot + "/tmp");
    Redirect("HOME", fRoot + "/home");
    Redirect("XDG_CONFIG_HOME", fRoot + "/config");
    Redirect("TMPDIR", fRoot + "/tmp");
    Redirect("ZZ_KERNEL_OBJECTS", Objects());
    Redirect("XDG_CONFIG_DIRS", std::nullopt);
  }

  ~TempHome() {
    std::error_code ignored;
    std::filesystem::current_path(fSavedFolder, ignored);
    for (const auto& [name, value] : fSaved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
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

  // The POSIX path of the folder.
  const std::string& Root() const { return fRoot; }
  // The POSIX path of the redirected temporary folder.
  std::string Temporary() const { return fRoot + "/tmp"; }
  // The POSIX path of the redirected root of the named kernel objects.
  std::string Objects() const { return fRoot + "/objects"; }

 private:
  void Redirect(const char* name, const std::optional<std::string>& value) {
    const char* old = getenv(name);
    fSaved.emplace(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  std::string fRoot;
  std::filesystem::path fSavedFolder;
  std::map<std::string, std::optional<std::string>> fSaved;
};
