#include "core/GPlatformPathText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ExceptionTestSupport.h"
#include "TempFolderFixture.h"
#include "core/GFileStreams.h"
#include "core/GFileSystem.h"
#include "core/GFileSystemIterator.h"
#include "core/GLockFile.h"
#include "core/GSharedEncodings.h"
#include "core/GWideText.h"
#include "settings/GFileReplacement.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kInvalidPath = 40068;

// A path whose text the platform would take for the name of a neighbour: cut at an invalid UTF-8 byte or at
// a zero character, or with a byte that its encoding has no character for.
struct BadPath {
  const char* what;
  std::function<GPathName(const GPathName& folder)> make;
};

GPathName Joined(const GPathName& folder, const GString& name) { return GPathName(folder, GPathName(name)); }

GString Utf8(const std::string& bytes) {
  return GString(bytes.data(), static_cast<int32_t>(bytes.size()), GetUTF8Encoding(), true);
}

const std::vector<BadPath>& BadPaths() {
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

// A file-system service applied to a bad path: it must throw 40068, or, for the services that never throw,
// answer false.
struct Service {
  const char* name;
  int32_t error;  // 0: answers false without throwing
  std::function<bool(const GPathName& bad, const GPathName& folder)> call;
};

const std::vector<Service>& Services() {
  using P = const GPathName&;
  static const std::vector<Service> services = {
      {"IsFile", kInvalidPath, [](P bad, P) { return IsFile(bad); }},
      {"IsFolder", kInvalidPath, [](P bad, P) { return IsFolder(bad); }},
      {"IsFileNoThrow", 0, [](P bad, P) { return IsFileNoThrow(bad); }},
      {"IsFolderNoThrow", 0, [](P bad, P) { return IsFolderNoThrow(bad); }},
      {"IsAlias", kInvalidPath, [](P bad, P) { return IsAlias(bad); }},
      {"HasAttribute", kInvalidPath, [](P bad, P) { return HasAttribute(bad, kAttributeReadOnly, true); }},
      {"ResolveAlias", kInvalidPath, [](P bad, P) { return !ResolveAlias(bad).IsEmpty(); }},
      {"CreateAlias at it", kInvalidPath,
       [](P bad, P folder) {
         CreateAlias(GPathName(folder, GPathName("source")), bad);
         return true;
       }},
      {"CreateAlias to it", kInvalidPath,
       [](P bad, P folder) {
         CreateAlias(bad, GPathName(folder, GPathName("new.lnk")));
         return true;
       }},
      {"CreateFolder", kInvalidPath, [](P bad, P) { return CreateFolder(bad); }},
      {"CreateFile", kInvalidPath, [](P bad, P) { return CreateFile(bad); }},
      {"CreateUniqueFile", kInvalidPath,
       [](P bad, P) {
         GPathName path(bad);
         CreateUniqueFile(path);
         return true;
       }},
      {"CreateUniqueFolder", kInvalidPath,
       [](P bad, P) {
         GPathName path(bad);
         CreateUniqueFolder(path);
         return true;
       }},
      {"CopyFile from it", kInvalidPath,
       [](P bad, P folder) {
         CopyFile(bad, GPathName(folder, GPathName("copy")), true, false);
         return true;
       }},
      {"CopyFile onto it", kInvalidPath,
       [](P bad, P folder) {
         CopyFile(GPathName(folder, GPathName("source")), bad, true, false);
         return true;
       }},
      {"DeleteFile", kInvalidPath, [](P bad, P) { return DeleteFile(bad); }},
      {"DeleteFileNoThrow", 0, [](P bad, P) { return DeleteFileNoThrow(bad); }},
      {"DeleteFolder", kInvalidPath, [](P bad, P) { return DeleteFolder(bad); }},
      {"DeleteFolderTree", 0,
       [](P bad, P) { return DeleteFolderTree(bad, static_cast<uint32_t>(kEntryAll), 10); }},
      {"SetAttribute", kInvalidPath,
       [](P bad, P) {
         SetAttribute(bad, kAttributeReadOnly, true, false);
         return true;
       }},
      {"GetModificationTime", kInvalidPath,
       [](P bad, P) {
         GetModificationTime(bad);
         return true;
       }},
      {"GFileInStream", kInvalidPath,
       [](P bad, P) {
         GFileInStream in(bad);
         return true;
       }},
      {"GFileOutStream", kInvalidPath,
       [](P bad, P) {
         GFileOutStream out(bad, true);
         return true;
       }},
      {"lock file", kInvalidPath, [](P bad, P) { return GLockFileImp::Create(bad)->Lock(kLockExclusive); }},
      {"ReplaceFileContent", kInvalidPath,
       [](P bad, P) {
         ReplaceFileContent(bad, GBuffer("new"));
         return true;
       }},
      {"RemoveInterruptedReplacements", 0,
       [](P bad, P) {
         RemoveInterruptedReplacements(bad);
         return false;
       }},
      {"GFileSystemIterator", 0,
       [](P bad, P) {
         return GFileSystemIterator(bad, kEntryAll, kIterateSubFolders) != GFileSystemIterator::End();
       }},
  };
  return services;
}

class GPlatformPathTextTest : public TempFolderTest {
 protected:
  // The neighbours that the bad paths would name, a replacement that "victim" left behind, and a source.
  void MakeNeighbours() const {
    std::error_code ignored;
    fs::remove_all(Posix("work"), ignored);
    WriteFile("work/victim", "victim's data");
    WriteFile("work/~_123456_victim.tmp", "an interrupted replacement of victim");
    WriteFile("work/victim@.bak", "the @ file");
    WriteFile("work/keep/inside", "kept");
    WriteFile("work/source", "source");
  }

  // Every entry below the work folder with its kind, permissions and content.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(Posix("work"))) {
      const fs::file_status status = entry.symlink_status();
      std::string description = std::to_string(static_cast<int>(status.type())) + " " +
                                std::to_string(static_cast<int>(status.permissions()));
      if (status.type() == fs::file_type::regular) {
        description += " " + ReadFile(fs::relative(entry.path(), Posix()).string());
      }
      entries[fs::relative(entry.path(), Posix("work")).string()] = description;
    }
    return entries;
  }
};

TEST_F(GPlatformPathTextTest, EveryServiceRefusesAPathThatWouldNameItsNeighbour) {
  const GPathName folder = Path("work");
  for (const BadPath& badPath : BadPaths()) {
    for (const Service& service : Services()) {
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

TEST_F(GPlatformPathTextTest, ValidTextsOfAnyEncodingNameTheirFile) {
  const GPathName folder = Path("work");
  fs::create_directories(Posix("work"));
  const GString names[] = {Utf8(u8"Gr\u00FC\u00DFe"), GFromWide(u"Gr\u00FC\u00DFe"),
                           GString("Gr\xFC\xDF\x65", GetWinAnsiEncoding(), true)};
  for (const GString& name : names) {
    const GPathName path = Joined(folder, name);
    EXPECT_TRUE(CreateFile(path));
    EXPECT_TRUE(fs::is_regular_file(Posix(u8"work/Gr\u00FC\u00DFe")));
    EXPECT_EQ(GToPlatformPathText(path), GToWide(path.GetLongPlatformText()));
    EXPECT_TRUE(DeleteFile(path));
  }
}

}  // namespace
