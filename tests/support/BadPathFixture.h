// Paths whose platform text would name a neighbouring file (cut at an invalid UTF-8 byte or a zero
// character, or with a byte its encoding has no character for), and a fixture that applies a table of
// file-system services to each of them and checks that nothing in the folder changed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/encodings/GSharedEncodings.h"
#include "core/files/GPathName.h"
#include "core/text/GWideText.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/TempFolderFixture.h"

// A path whose text the platform would take for the name of a neighbour: cut at an invalid UTF-8 byte or at
// a zero character, or with a byte that its encoding has no character for.
struct BadPath {
  const char* what;
  std::function<GPathName(const GPathName& folder)> make;
};

inline GPathName Joined(const GPathName& folder, const GString& name) { return GPathName(folder, GPathName(name)); }

inline GString Utf8(const std::string& bytes) {
  return GString(bytes.data(), static_cast<int32_t>(bytes.size()), GetUTF8Encoding(), true);
}

inline const std::vector<BadPath>& BadPaths() {
  static const std::vector<BadPath> paths = {
      {"victim<FF>.bak, UTF-8 (names \"victim\")",
       [](const GPathName& folder) { return Joined(folder, Utf8("victim\xFF.bak")); }},
      {"keep/<FF>-tmp, UTF-8 as one text (names \"keep\")",
       [](const GPathName& folder) {
         const std::string text = folder.GetPathString().GetUTF8().GetCString();
         return GPathName(Utf8(text + "/keep/\xFF-tmp"));
       }},
      {"victim<00>.bak (names \"victim\")",
       [](const GPathName& folder) {
         return Joined(folder, GFromWide(std::u16string(u"victim\0.bak", 11)));
       }},
      {"keep/<00>-tmp (names \"keep\")",
       [](const GPathName& folder) { return Joined(folder, GFromWide(std::u16string(u"keep/\0-tmp", 10))); }},
      {"victim<FF>.bak, ASCII (names \"victim@.bak\")",
       [](const GPathName& folder) { return Joined(folder, GString("victim\xFF.bak")); }},
  };
  return paths;
}

// A file-system service applied to a bad path: it must throw kErrorInvalidPath, or, for the services that
// never throw, answer false.
struct PathService {
  const char* name;
  int32_t error;  // 0: answers false without throwing
  std::function<bool(const GPathName& bad, const GPathName& folder)> call;
};

class BadPathTest : public TempFolderTest {
 protected:
  // The neighbours that the bad paths would name, a replacement that "victim" left behind, and a source.
  void MakeNeighbours() const {
    std::error_code ignored;
    std::filesystem::remove_all(Posix("work"), ignored);
    WriteFile("work/victim", "victim's data");
    WriteFile("work/~_123456_victim.tmp", "an interrupted replacement of victim");
    WriteFile("work/victim@.bak", "the @ file");
    WriteFile("work/keep/inside", "kept");
    WriteFile("work/source", "source");
  }

  // Every entry below the work folder with its kind, permissions and content.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Posix("work"))) {
      const std::filesystem::file_status status = entry.symlink_status();
      std::string description = std::to_string(static_cast<int>(status.type())) + " " +
                                std::to_string(static_cast<int>(status.permissions()));
      if (status.type() == std::filesystem::file_type::regular) {
        description += " " + ReadFile(std::filesystem::relative(entry.path(), Posix()).string());
      }
      entries[std::filesystem::relative(entry.path(), Posix("work")).string()] = description;
    }
    return entries;
  }

  // Applies every service to every bad path, in a fresh work folder each time: each must fail as its row says
  // and leave every entry of the folder as it was.
  void ExpectEveryServiceRefusesEveryBadPath(const std::vector<PathService>& services) const {
  const GPathName folder = Path("work");
  for (const BadPath& badPath : BadPaths()) {
    for (const PathService& service : services) {
      SCOPED_TRACE(std::string(service.name) + " of " + badPath.what);
      MakeNeighbours();
      const auto before = Snapshot();
      bool answer = true;
      const int32_t error = ErrorCodeOf([&] { answer = service.call(badPath.make(folder), folder); });
      EXPECT_EQ(error, service.error);
      if (service.error == 0) {
        EXPECT_FALSE(answer);
      }
      EXPECT_EQ(Snapshot(), before);
    }
  }
  }
};
