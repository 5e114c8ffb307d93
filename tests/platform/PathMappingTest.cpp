// Windows paths on the POSIX file system: drive Z: is the root, long prefixes, Win32 normalisation, relative
// paths, UTF-8 names on disk, and the errors of paths that cannot exist.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/platform/FileTestSupport.h"

namespace {

using PathMappingTest = FileTest;

struct PathCase {
  std::u16string path;
  DWORD error;
};

TEST_F(PathMappingTest, PathsThatCannotExistFailWithWindowsErrors) {
  MakeFile("file");
  const std::vector<PathCase> cases = {
      {u"C:\\Windows", ERROR_PATH_NOT_FOUND},
      {u"c:\\x", ERROR_PATH_NOT_FOUND},
      {u"\\\\?\\C:\\x", ERROR_PATH_NOT_FOUND},
      {u"\\\\server\\share\\x", ERROR_BAD_NETPATH},
      {u"//server/share/x", ERROR_BAD_NETPATH},
      {u"\\\\?\\UNC\\server\\share\\x", ERROR_BAD_NETPATH},
      {u"\\\\.\\pipe\\x", ERROR_FILE_NOT_FOUND},
      {u"", ERROR_PATH_NOT_FOUND},
      {WinPath(u"missing"), ERROR_FILE_NOT_FOUND},
      {WinPath(u"missing\\file"), ERROR_PATH_NOT_FOUND},
      {WinPath(u"file\\below-a-file"), ERROR_PATH_NOT_FOUND},
      {WinPath(u"a<b"), ERROR_INVALID_NAME},
      {WinPath(u"a>b"), ERROR_INVALID_NAME},
      {WinPath(u"a\"b"), ERROR_INVALID_NAME},
      {WinPath(u"a|b"), ERROR_INVALID_NAME},
      {WinPath(u"a?b"), ERROR_INVALID_NAME},
      {WinPath(u"a*b"), ERROR_INVALID_NAME},
      {WinPath(u"a:b"), ERROR_INVALID_NAME},
      {WinPath(u"a\x01"
               u"b"),
       ERROR_INVALID_NAME},
      {WinPath(u"a\xD800"
               u"b"),
       ERROR_INVALID_NAME},
      {WinPath(u"a?b\\file"), ERROR_INVALID_NAME},
  };
  for (const PathCase& test : cases) {
    SCOPED_TRACE(Narrow(test.path));
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetFileAttributesW(test.path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), test.error);
    EXPECT_EQ(CreateFileW(test.path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), test.error);
  }
}

TEST_F(PathMappingTest, EverySpellingOfAPathReachesTheSameFile) {
  MakeFolder("sub");
  MakeFile("sub/file.txt");
  const std::u16string rootRelative = WinPath(u"sub\\file.txt").substr(2);
  const std::vector<std::u16string> spellings = {
      WinPath(u"sub\\file.txt"),
      u"\\\\?\\" + WinPath(u"sub\\file.txt"),
      u"z:" + Wide(PosixPath("sub/file.txt")),
      WinPath(u"sub\\.\\..\\sub\\file.txt"),
      WinPath(u"sub\\\\file.txt"),
      WinPath(u"sub\\file.txt. . "),
      WinPath(u"sub.\\file.txt"),
      rootRelative,
  };
  for (const std::u16string& spelling : spellings) {
    SCOPED_TRACE(Narrow(spelling));
    EXPECT_EQ(GetFileAttributesW(spelling.c_str()), DWORD{FILE_ATTRIBUTE_ARCHIVE});
  }
  // Long paths go to the file system as they are: "." and ".." are no names there.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetFileAttributesW((u"\\\\?\\" + WinPath(u"sub\\..\\sub\\file.txt")).c_str()),
            INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_NAME});
  EXPECT_EQ(GetFileAttributesW(u"Z:\\"), DWORD{FILE_ATTRIBUTE_DIRECTORY});
}

TEST_F(PathMappingTest, RelativePathsResolveAgainstTheCurrentFolder) {
  MakeFolder("sub");
  MakeFile("sub/file.txt");
  ASSERT_EQ(chdir(PosixPath("sub").c_str()), 0);
  for (const char16_t* spelling : {u"file.txt", u".\\file.txt", u"..\\sub\\file.txt", u"Z:file.txt"}) {
    SCOPED_TRACE(Narrow(spelling));
    EXPECT_EQ(GetFileAttributesW(spelling), DWORD{FILE_ATTRIBUTE_ARCHIVE});
  }
  const HANDLE file = CreateFileW(u"new.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(Exists("sub/new.txt"));
}

TEST_F(PathMappingTest, PathsBeyondMaxPathNeedTheLongPrefix) {
  const std::u16string name(60, u'n');
  std::u16string folder = WinPath();
  while (folder.size() + 1 + name.size() < MAX_PATH - 13) {
    folder += u'\\' + name;
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  }
  const std::u16string deeper = folder + u'\\' + name;
  EXPECT_FALSE(CreateDirectoryW(deeper.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILENAME_EXCED_RANGE});
  ASSERT_TRUE(CreateDirectoryW((u"\\\\?\\" + deeper).c_str(), nullptr));

  const std::u16string file = deeper + u"\\" + name + u".txt";
  ASSERT_GE(file.size(), static_cast<size_t>(MAX_PATH));
  EXPECT_EQ(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILENAME_EXCED_RANGE});
  const HANDLE created =
      CreateFileW((u"\\\\?\\" + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  CloseHandle(created);
  EXPECT_EQ(GetFileAttributesW((u"\\\\?\\" + file).c_str()), DWORD{FILE_ATTRIBUTE_ARCHIVE});
}

TEST_F(PathMappingTest, NamesAreUtf8OnDisk) {
  const std::u16string name = u"Gr\u00FC\u00DFe \u2603 \U0001D11E.txt";
  const HANDLE file = Open(name, GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(
      Exists("Gr\xC3\xBC\xC3\x9F"
             "e \xE2\x98\x83 \xF0\x9D\x84\x9E.txt"));
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW(WinPath(u"Gr*").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(data.cFileName), name);
  FindClose(search);
}

// A POSIX folder may hold names that differ only in letter case, which a Windows folder cannot: the name as
// written wins, then the first of the others in byte order; a name of more than 255 bytes of UTF-8 cannot be
// stored, though Windows would take 255 UTF-16 units.
TEST_F(PathMappingTest, AnExactNameWinsOverOnesThatDifferInLetterCase) {
  MakeFolder("dir");
  MakeFile("dir/Same", "Same");
  MakeFile("dir/same", "same");
  MakeFile("dir/SAME", "SAME");
  const auto contents = [this](std::u16string_view name) {
    const HANDLE file = Open(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    char data[8];
    DWORD read = 0;
    const bool done = file != INVALID_HANDLE_VALUE && ReadFile(file, data, sizeof(data), &read, nullptr);
    CloseHandle(file);
    return done ? std::string(data, read) : "<failed>";
  };
  EXPECT_EQ(contents(u"dir\\same"), "same");
  EXPECT_EQ(contents(u"DIR\\Same"), "Same");
  EXPECT_EQ(contents(u"Dir\\sAmE"), "SAME");

  const std::u16string accented(128, u'\u00E9');  // 256 bytes of UTF-8
  EXPECT_EQ(Open(accented, GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILENAME_EXCED_RANGE});
}

}  // namespace
