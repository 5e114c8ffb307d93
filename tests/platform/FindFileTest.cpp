// Folder enumeration: "." and ".." first as on NTFS, the entries with their attributes, wildcard patterns,
// and the errors of searches that find nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/platform/FileTestSupport.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/WineDifferences.h"

#if ZZ_POSIX_MAPPING
#include <unistd.h>
#endif

namespace {

using Names = std::vector<std::u16string>;

// A folder of files, a sub-folder, a hidden file and a shortcut; on POSIX the shortcut is the layer's (a
// symbolic link whose name ends in ".lnk") and two other links stand beside them, on Windows it is a file.
class FindFileTest : public FileTest {
 protected:
  FindFileTest() {
    MakeFolder("dir/sub");
    MakeFile("dir/a.txt", "abc");
    MakeFile("dir/B.TXT");
    MakeFile("dir/noext");
    MakeFile("dir/.hidden");
#if ZZ_POSIX_MAPPING
    EXPECT_EQ(symlink(PosixPath("dir/sub").c_str(), PosixPath("dir/link.lnk").c_str()), 0);
    EXPECT_EQ(symlink("..", PosixPath("dir/up").c_str()), 0);
    EXPECT_EQ(symlink("a.txt", PosixPath("dir/to-a").c_str()), 0);
#else
    MakeFile("dir/link.lnk");
    EXPECT_TRUE(SetFileAttributesW(WinText(WinPath(u"dir\\.hidden").c_str()),
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
#endif
  }

  // The entries a search reports, in its order, each passed to inspect; empty when the search fails.
  static Names Search(HANDLE search, WIN32_FIND_DATAW& data,
                      const std::function<void(const WIN32_FIND_DATAW&)>& inspect = nullptr) {
    Names names;
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      names.push_back(FrameworkText(data.cFileName));
      if (inspect) inspect(data);
    } while (FindNextFileW(search, &data));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NO_MORE_FILES});
    EXPECT_FALSE(FindNextFileW(search, &data));
    EXPECT_TRUE(FindClose(search));
    return names;
  }

  Names Find(std::u16string_view pattern, DWORD flags = 0) const {
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileExW(WinText(WinPath(u"dir\\" + std::u16string(pattern)).c_str()),
                                           FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, flags);
    return Search(search, data);
  }
};

std::set<std::u16string> Sorted(const Names& names) {
  return std::set<std::u16string>(names.begin(), names.end());
}

TEST_F(FindFileTest, ReportsTheDotEntriesFirstThenEveryEntryWithItsAttributes) {
  WIN32_FIND_DATAW data;
  std::map<std::u16string, DWORD> attributes;
  std::map<std::u16string, DWORD> sizes;
  const Names names =
      Search(FindFirstFileW(WinText(WinPath(u"dir\\*.*").c_str()), &data), data, [&](const auto& entry) {
        attributes[FrameworkText(entry.cFileName)] = entry.dwFileAttributes;
        sizes[FrameworkText(entry.cFileName)] = entry.nFileSizeLow;
      });
  Names entries = {u"a.txt", u"B.TXT", u"noext", u".hidden", u"sub", u"link.lnk"};
#if ZZ_POSIX_MAPPING
  entries.insert(entries.end(), {u"up", u"to-a"});
#endif
  ASSERT_EQ(names.size(), entries.size() + 2);
  EXPECT_EQ(names[0], u".");
  EXPECT_EQ(names[1], u"..");
  EXPECT_EQ(Sorted(Names(names.begin() + 2, names.end())), Sorted(entries));
  EXPECT_EQ(attributes[u"."], DWORD{FILE_ATTRIBUTE_DIRECTORY});
  EXPECT_EQ(attributes[u"sub"], DWORD{FILE_ATTRIBUTE_DIRECTORY});
  EXPECT_EQ(attributes[u".hidden"], DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});
  EXPECT_EQ(attributes[u"link.lnk"], DWORD{FILE_ATTRIBUTE_ARCHIVE});
#if ZZ_POSIX_MAPPING
  // Other links are reparse points, of their target's kind.
  EXPECT_EQ(attributes[u"up"], DWORD{FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY});
  EXPECT_EQ(attributes[u"to-a"], DWORD{FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE});
#endif
  EXPECT_EQ(attributes[u"a.txt"], DWORD{FILE_ATTRIBUTE_ARCHIVE});
  EXPECT_EQ(sizes[u"a.txt"], 3u);
  EXPECT_EQ(Find(u"*", FIND_FIRST_EX_LARGE_FETCH), names);
}

TEST_F(FindFileTest, PatternsMatchNamesIgnoringLetterCase) {
  const std::vector<std::pair<std::u16string, Names>> cases = {
      {u"*.txt", {u"a.txt", u"B.TXT"}},
      {u"*.TXT", {u"a.txt", u"B.TXT"}},
      {u"?.txt", {u"a.txt", u"B.TXT"}},
      {u"a*", {u"a.txt"}},
      {u"noext.*", {u"noext"}},
      {u"*ext", {u"noext"}},
      {u"s?b", {u"sub"}},
      {u"*.lnk", {u"link.lnk"}},
      {u"a.txt", {u"a.txt"}},
      {u"sub", {u"sub"}},
  };
  for (const auto& [pattern, expected] : cases) {
    SCOPED_TRACE(Narrow(pattern));
    EXPECT_EQ(Sorted(Find(pattern)), Sorted(expected));
  }
}

TEST_F(FindFileTest, ACaseSensitiveSearchMatchesLetterCase) {
  ZZ_SKIP_UNDER_WINE("Wine ignores FIND_FIRST_EX_CASE_SENSITIVE");
  EXPECT_EQ(Find(u"*.txt", FIND_FIRST_EX_CASE_SENSITIVE), Names{u"a.txt"});
}

TEST_F(FindFileTest, SearchesThatFindNothingTellWhy) {
  const std::vector<std::pair<std::u16string, DWORD>> cases = {
      {u"dir\\*.pdf", ERROR_FILE_NOT_FOUND},    {u"dir\\missing.txt", ERROR_FILE_NOT_FOUND},
      {u"dir\\", ERROR_FILE_NOT_FOUND},         {u"missing\\*", ERROR_PATH_NOT_FOUND},
      {u"d*\\*", ERROR_INVALID_NAME},
  };
  WIN32_FIND_DATAW data;
  for (const auto& [pattern, error] : cases) {
    SCOPED_TRACE(Narrow(pattern));
    EXPECT_EQ(FindFirstFileW(WinText(WinPath(pattern).c_str()), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), error);
  }
  const std::u16string path = WinPath(u"dir\\*");
  const LPCWSTR all = WinText(path.c_str());
  for (const HANDLE invalid :
       {FindFirstFileExW(all, FindExInfoMaxInfoLevel, &data, FindExSearchNameMatch, nullptr, 0),
        FindFirstFileExW(all, FindExInfoStandard, &data, FindExSearchLimitToDevices, nullptr, 0)}) {
    EXPECT_EQ(invalid, INVALID_HANDLE_VALUE);
  }
  EXPECT_FALSE(FindNextFileW(INVALID_HANDLE_VALUE, &data));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}

TEST_F(FindFileTest, SearchesOfAFilesEntriesForbiddenNamesAndUnknownWaysFail) {
  ZZ_SKIP_UNDER_WINE("Wine answers 123 for a file's entries and 2 for a name with \"|\", and searches with a "
                     "filter and with unknown flags");
  WIN32_FIND_DATAW data;
  for (const auto& [pattern, error] : std::vector<std::pair<std::u16string, DWORD>>{
           {u"dir\\a.txt\\*", ERROR_PATH_NOT_FOUND}, {u"dir\\a|*", ERROR_INVALID_NAME}}) {
    SCOPED_TRACE(Narrow(pattern));
    EXPECT_EQ(FindFirstFileW(WinText(WinPath(pattern).c_str()), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), error);
  }
  const std::u16string path = WinPath(u"dir\\*");
  const LPCWSTR all = WinText(path.c_str());
  int filter = 0;
  EXPECT_EQ(FindFirstFileExW(all, FindExInfoStandard, &data, FindExSearchNameMatch, &filter, 0),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstFileExW(all, FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, 0x100),
            INVALID_HANDLE_VALUE);
}

TEST_F(FindFileTest, TheRootFolderHasNoDotEntries) {
  WIN32_FIND_DATAW data;
#ifdef _WIN32
  const Names names = Search(FindFirstFileW(L"C:\\*", &data), data);
#else
  const Names names = Search(FindFirstFileW(u"Z:\\*", &data), data);
#endif
  EXPECT_FALSE(names.empty());
  for (const std::u16string& name : names) {
    EXPECT_NE(name, u".");
    EXPECT_NE(name, u"..");
  }
}

}  // namespace
