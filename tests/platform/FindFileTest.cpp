// Folder enumeration: "." and ".." first as on NTFS, the entries with their attributes, wildcard patterns,
// and the errors of searches that find nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/platform/FileTestSupport.h"

namespace {

using Names = std::vector<std::u16string>;

class FindFileTest : public FileTest {
 protected:
  FindFileTest() {
    MakeFolder("dir/sub");
    MakeFile("dir/a.txt", "abc");
    MakeFile("dir/B.TXT");
    MakeFile("dir/noext");
    MakeFile("dir/.hidden");
    EXPECT_EQ(symlink(PosixPath("dir/sub").c_str(), PosixPath("dir/link.lnk").c_str()), 0);
    EXPECT_EQ(symlink("..", PosixPath("dir/up").c_str()), 0);
    EXPECT_EQ(symlink("a.txt", PosixPath("dir/to-a").c_str()), 0);
  }

  // The entries a search reports, in its order, each passed to inspect; empty when the search fails.
  static Names Search(HANDLE search, WIN32_FIND_DATAW& data,
                      const std::function<void(const WIN32_FIND_DATAW&)>& inspect = nullptr) {
    Names names;
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      names.push_back(data.cFileName);
      if (inspect) inspect(data);
    } while (FindNextFileW(search, &data));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NO_MORE_FILES});
    EXPECT_FALSE(FindNextFileW(search, &data));
    EXPECT_TRUE(FindClose(search));
    return names;
  }

  Names Find(std::u16string_view pattern, DWORD flags = 0) const {
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileExW(WinPath(u"dir\\" + std::u16string(pattern)).c_str(),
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
      Search(FindFirstFileW(WinPath(u"dir\\*.*").c_str(), &data), data, [&](const auto& entry) {
        attributes[entry.cFileName] = entry.dwFileAttributes;
        sizes[entry.cFileName] = entry.nFileSizeLow;
      });
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names[0], u".");
  EXPECT_EQ(names[1], u"..");
  EXPECT_EQ(Sorted(Names(names.begin() + 2, names.end())),
            Sorted({u"a.txt", u"B.TXT", u"noext", u".hidden", u"sub", u"link.lnk", u"up", u"to-a"}));
  EXPECT_EQ(attributes[u"."], DWORD{FILE_ATTRIBUTE_DIRECTORY});
  EXPECT_EQ(attributes[u"sub"], DWORD{FILE_ATTRIBUTE_DIRECTORY});
  EXPECT_EQ(attributes[u".hidden"], DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});
  EXPECT_EQ(attributes[u"link.lnk"], DWORD{FILE_ATTRIBUTE_ARCHIVE});
  // Other links are reparse points, of their target's kind.
  EXPECT_EQ(attributes[u"up"], DWORD{FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY});
  EXPECT_EQ(attributes[u"to-a"], DWORD{FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE});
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
  EXPECT_EQ(Find(u"*.txt", FIND_FIRST_EX_CASE_SENSITIVE), Names{u"a.txt"});
}

TEST_F(FindFileTest, SearchesThatFindNothingTellWhy) {
  const std::vector<std::pair<std::u16string, DWORD>> cases = {
      {u"dir\\*.pdf", ERROR_FILE_NOT_FOUND},    {u"dir\\missing.txt", ERROR_FILE_NOT_FOUND},
      {u"dir\\", ERROR_FILE_NOT_FOUND},         {u"missing\\*", ERROR_PATH_NOT_FOUND},
      {u"dir\\a.txt\\*", ERROR_PATH_NOT_FOUND}, {u"dir\\a|*", ERROR_INVALID_NAME},
      {u"d*\\*", ERROR_INVALID_NAME},
  };
  WIN32_FIND_DATAW data;
  for (const auto& [pattern, error] : cases) {
    SCOPED_TRACE(Narrow(pattern));
    EXPECT_EQ(FindFirstFileW(WinPath(pattern).c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), error);
  }
  int filter = 0;
  const std::u16string all = WinPath(u"dir\\*");
  for (const HANDLE invalid :
       {FindFirstFileExW(all.c_str(), FindExInfoMaxInfoLevel, &data, FindExSearchNameMatch, nullptr, 0),
        FindFirstFileExW(all.c_str(), FindExInfoStandard, &data, FindExSearchLimitToDevices, nullptr, 0),
        FindFirstFileExW(all.c_str(), FindExInfoStandard, &data, FindExSearchNameMatch, &filter, 0),
        FindFirstFileExW(all.c_str(), FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, 0x100)}) {
    EXPECT_EQ(invalid, INVALID_HANDLE_VALUE);
  }
  EXPECT_FALSE(FindNextFileW(INVALID_HANDLE_VALUE, &data));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}

TEST_F(FindFileTest, TheRootFolderHasNoDotEntries) {
  WIN32_FIND_DATAW data;
  const Names names = Search(FindFirstFileW(u"Z:\\*", &data), data);
  EXPECT_FALSE(names.empty());
  for (const std::u16string& name : names) {
    EXPECT_NE(name, u".");
    EXPECT_NE(name, u"..");
  }
}

}  // namespace
