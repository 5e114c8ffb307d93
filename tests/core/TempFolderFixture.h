// A test fixture that runs each test inside a started framework, with COM initialised on the test thread and
// HOME, XDG_CONFIG_HOME and TMPDIR redirected into a fresh temporary folder, which is removed afterwards.
// Paths of the folder are offered in the internal notation (the platform's drive Z: is the POSIX root) and as
// POSIX paths for the set-up.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/GFramework.h"
#include "core/GPathName.h"
#include "platform/WinAPI.h"

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zz-paths-XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    fRoot = pattern;
    std::filesystem::create_directories(fRoot + "/home");
    std::filesystem::create_directories(fRoot + "/tmp");
    Redirect("HOME", fRoot + "/home");
    Redirect("XDG_CONFIG_HOME", fRoot + "/config");  // created by the first request
    Redirect("TMPDIR", fRoot + "/tmp");
    ASSERT_TRUE(GInitializeFramework());
    // Shortcuts are shell-link objects, which need COM on the calling thread, as the host's main thread has.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }

  void TearDown() override {
    CoUninitialize();
    GTerminateFramework();
    for (const auto& saved : fSaved) {
      if (saved.second.wasSet) {
        setenv(saved.first.c_str(), saved.second.value.c_str(), 1);
      } else {
        unsetenv(saved.first.c_str());
      }
    }
    std::error_code ignored;
    std::filesystem::permissions(fRoot, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(fRoot, ignored);
  }

  // The POSIX path of a name below the temporary folder ("" for the folder itself).
  std::string Posix(const std::string& relative = "") const {
    return relative.empty() ? fRoot : fRoot + "/" + relative;
  }
  // The same path in the internal notation.
  GPathName Path(const std::string& relative = "") const {
    return GPathName(("Z:" + Posix(relative)).c_str());
  }

  void WriteFile(const std::string& relative, const std::string& content = "content") const {
    std::filesystem::create_directories(std::filesystem::path(Posix(relative)).parent_path());
    std::ofstream(Posix(relative), std::ios::binary) << content;
  }
  std::string ReadFile(const std::string& relative) const {
    std::ifstream in(Posix(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& relative) const {
    return std::filesystem::symlink_status(Posix(relative)).type() != std::filesystem::file_type::not_found;
  }
  // Lets other users into a folder ("" for the test folder itself) and read it, for the tests of another
  // user's access.
  void OpenToOthers(const std::string& relative = "") const { chmod(Posix(relative).c_str(), 0755); }
  // The permission bits of an entry (links followed).
  mode_t Permissions(const std::string& relative) const {
    struct stat status {};
    stat(Posix(relative).c_str(), &status);
    return status.st_mode & 0777;
  }

 private:
  struct SavedVariable {
    bool wasSet;
    std::string value;
  };

  void Redirect(const char* name, const std::string& value) {
    const char* old = getenv(name);
    fSaved.push_back({name, {old != nullptr, old != nullptr ? old : ""}});
    setenv(name, value.c_str(), 1);
  }

  std::string fRoot;
  std::vector<std::pair<std::string, SavedVariable>> fSaved;
};
