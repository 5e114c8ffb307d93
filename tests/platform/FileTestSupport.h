// FileTest: a fixture that gives each test a fresh folder with HOME, XDG_CONFIG_HOME and TMPDIR redirected
// into it (TempHome), and names for its entries in both notations. It builds on Windows too, where the
// folder's own path is already a Windows path.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/WinAPI.h"
#include "tests/support/TempHome.h"

// ASCII text as platform text.
inline std::u16string Wide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// Platform text for test messages: units beyond ASCII become '?'.
inline std::string Narrow(std::u16string_view text) {
  std::string narrow;
  for (const char16_t unit : text) narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  return narrow;
}

// The Windows path of an absolute path of ASCII characters with "/" separators: on POSIX a path on drive Z:.
inline std::u16string WindowsPathOf(const std::string& posixPath) {
#ifdef _WIN32
  std::u16string path = Wide(posixPath);
#else
  std::u16string path = u"Z:" + Wide(posixPath);
#endif
  for (char16_t& unit : path) {
    if (unit == u'/') unit = u'\\';
  }
  return path;
}

class FileTest : public ::testing::Test {
 protected:
  // An entry of the test folder ("" is the folder itself).
  std::string PosixPath(const std::string& relative = "") const {
    return relative.empty() ? fHome.Root() : fHome.Root() + "/" + relative;
  }
  std::u16string WinPath(std::u16string_view relative = u"") const {
    std::u16string path = WindowsPathOf(fHome.Root());
    if (!relative.empty()) path += u'\\' + std::u16string(relative);
    return path;
  }

  void MakeFile(const std::string& relative, const std::string& contents = "") const {
    std::ofstream(PosixPath(relative), std::ios::binary) << contents;
  }
  void MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(PosixPath(relative));
  }
  std::string Contents(const std::string& relative) const {
    std::ifstream file(PosixPath(relative), std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
  }
  bool Exists(const std::string& relative) const {
    std::error_code error;
    return std::filesystem::symlink_status(PosixPath(relative), error).type() !=
               std::filesystem::file_type::not_found &&
           !error;
  }
#ifndef _WIN32
  void MakeReadOnly(const std::string& relative) const { chmod(PosixPath(relative).c_str(), 0444); }
  // The permission bits of an entry (links followed).
  mode_t Permissions(const std::string& relative) const {
    struct stat status {};
    stat(PosixPath(relative).c_str(), &status);
    return status.st_mode & 0777;
  }
#endif

  // A Windows path of the test folder as the calls take it, for the length of the call it is given to.
  struct ApiPath {
    std::u16string text;
    operator LPCWSTR() const { return WinText(text.c_str()); }
  };
  ApiPath Path(std::u16string_view relative) const { return {WinPath(relative)}; }

  HANDLE Open(std::u16string_view relative, DWORD access, DWORD share, DWORD disposition,
              DWORD flagsAndAttributes = FILE_ATTRIBUTE_NORMAL) const {
    return CreateFileW(WinText(WinPath(relative).c_str()), access, share, nullptr, disposition,
                       flagsAndAttributes, nullptr);
  }

 private:
  TempHome fHome;
};
