// A test fixture that runs each test inside a started framework, with COM initialised on the test thread and
// HOME, XDG_CONFIG_HOME and TMPDIR redirected into a fresh temporary folder (TempHome), removed afterwards.
// The user's application data is the folder's "config" on both builds: on Windows, where the system takes it
// from the user's profile and not from the environment, the fixture sets the framework's folder to it.
// Paths of the folder are offered in the internal notation (the platform's drive Z: is the POSIX root) and as
// POSIX paths for the set-up.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/files/GPathName.h"
#include "core/files/GSpecialFolders.h"
#include "core/framework/GFramework.h"
#include "platform/WinAPI.h"
#include "tests/support/TempHome.h"

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fHome.emplace();
    ASSERT_TRUE(GInitializeFramework());
    // Shortcuts are shell-link objects, which need COM on the calling thread, as the host's main thread has.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
#ifdef _WIN32
    std::filesystem::create_directories(Posix("config"));
    SetSpecialFolder(kSpecialFolderRoamingAppData, Path("config"));
    SetSpecialFolder(kSpecialFolderUserAppData, Path("config"));
#endif
  }

  void TearDown() override {
    CoUninitialize();
    GTerminateFramework();
    fHome.reset();
  }

  // The path of a name below the temporary folder ("" for the folder itself) in the system's notation: a POSIX
  // path, on Windows one with "/" separators.
  std::string Posix(const std::string& relative = "") const {
    return relative.empty() ? fHome->Root() : fHome->Root() + "/" + relative;
  }
  // The same path in the internal notation.
  GPathName Path(const std::string& relative = "") const {
    return GPathName(InternalPathText(Posix(relative)).c_str());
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
  std::optional<TempHome> fHome;
};
