#include "core/files/GPlatformPathText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/GFileSystem.h"
#include "core/files/GFileSystemIterator.h"
#include "core/files/GLockFile.h"
#include "core/streams/GFileStreams.h"
#include "tests/support/BadPathFixture.h"

namespace {

namespace fs = std::filesystem;

const std::vector<PathService>& Services() {
  using P = const GPathName&;
  static const std::vector<PathService> services = {
      {"IsFile", kErrorInvalidPath, [](P bad, P) { return IsFile(bad); }},
      {"IsFolder", kErrorInvalidPath, [](P bad, P) { return IsFolder(bad); }},
      {"IsFileNoThrow", 0, [](P bad, P) { return IsFileNoThrow(bad); }},
      {"IsFolderNoThrow", 0, [](P bad, P) { return IsFolderNoThrow(bad); }},
      {"IsAlias", kErrorInvalidPath, [](P bad, P) { return IsAlias(bad); }},
      {"HasAttribute", kErrorInvalidPath,
       [](P bad, P) { return HasAttribute(bad, kAttributeReadOnly, true); }},
      {"ResolveAlias", kErrorInvalidPath, [](P bad, P) { return !ResolveAlias(bad).IsEmpty(); }},
      {"CreateAlias at it", kErrorInvalidPath,
       [](P bad, P folder) {
         CreateAlias(GPathName(folder, GPathName("source")), bad);
         return true;
       }},
      {"CreateAlias to it", kErrorInvalidPath,
       [](P bad, P folder) {
         CreateAlias(bad, GPathName(folder, GPathName("new.lnk")));
         return true;
       }},
      {"CreateFolder", kErrorInvalidPath, [](P bad, P) { return CreateFolder(bad); }},
      {"CreateFile", kErrorInvalidPath, [](P bad, P) { return CreateFile(bad); }},
      {"CreateUniqueFile", kErrorInvalidPath,
       [](P bad, P) {
         GPathName path(bad);
         CreateUniqueFile(path);
         return true;
       }},
      {"CreateUniqueFolder", kErrorInvalidPath,
       [](P bad, P) {
         GPathName path(bad);
         CreateUniqueFolder(path);
         return true;
       }},
      {"CopyFile from it", kErrorInvalidPath,
       [](P bad, P folder) {
         CopyFile(bad, GPathName(folder, GPathName("copy")), true, false);
         return true;
       }},
      {"CopyFile onto it", kErrorInvalidPath,
       [](P bad, P folder) {
         CopyFile(GPathName(folder, GPathName("source")), bad, true, false);
         return true;
       }},
      {"DeleteFile", kErrorInvalidPath, [](P bad, P) { return DeleteFile(bad); }},
      {"DeleteFileNoThrow", 0, [](P bad, P) { return DeleteFileNoThrow(bad); }},
      {"DeleteFolder", kErrorInvalidPath, [](P bad, P) { return DeleteFolder(bad); }},
      {"DeleteFolderTree", 0,
       [](P bad, P) { return DeleteFolderTree(bad, static_cast<uint32_t>(kEntryAll), 10); }},
      {"SetAttribute", kErrorInvalidPath,
       [](P bad, P) {
         SetAttribute(bad, kAttributeReadOnly, true, false);
         return true;
       }},
      {"GetModificationTime", kErrorInvalidPath,
       [](P bad, P) {
         GetModificationTime(bad);
         return true;
       }},
      {"GFileInStream", kErrorInvalidPath,
       [](P bad, P) {
         GFileInStream in(bad);
         return true;
       }},
      {"GFileOutStream", kErrorInvalidPath,
       [](P bad, P) {
         GFileOutStream out(bad, true);
         return true;
       }},
      {"lock file", kErrorInvalidPath,
       [](P bad, P) { return GLockFileImp::Create(bad)->Lock(kLockExclusive); }},
      {"GFileSystemIterator", 0,
       [](P bad, P) {
         return GFileSystemIterator(bad, kEntryAll, kIterateSubFolders) != GFileSystemIterator::End();
       }},
  };
  return services;
}

using GPlatformPathTextTest = BadPathTest;

TEST_F(GPlatformPathTextTest, EveryServiceRefusesAPathThatWouldNameItsNeighbour) {
  ExpectEveryServiceRefusesEveryBadPath(Services());
}

TEST_F(GPlatformPathTextTest, ValidTextsOfAnyEncodingNameTheirFile) {
  const GPathName folder = Path("work");
  fs::create_directories(Posix("work"));
  const GString names[] = {Utf8(u8"Gr\u00FC\u00DFe"), GFromWide(u"Gr\u00FC\u00DFe"),
                           GString("Gr\xFC\xDF\x65", GetWinAnsiEncoding(), true)};
  for (const GString& name : names) {
    const GPathName path = Joined(folder, name);
    EXPECT_TRUE(CreateFile(path));
    EXPECT_TRUE(fs::is_regular_file(fs::u8path(Posix(u8"work/Gr\u00FC\u00DFe"))));
    EXPECT_EQ(GToPlatformPathText(path), GToWide(path.GetLongPlatformText()));
    EXPECT_TRUE(DeleteFile(path));
  }
}

}  // namespace
