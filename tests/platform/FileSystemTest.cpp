// File-system calls: attributes (read-only, hidden, folders, shortcuts), creating and removing folders,
// deleting, copying and moving files, and the system texts of the errors these calls set. The rules of
// Windows names and open files come first. Both run on Windows as well and give the same answers there; the
// layer's mapping onto POSIX permissions and links comes last.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/WinAPI.h"
#include "tests/platform/FileTestSupport.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/WineDifferences.h"

#if ZZ_POSIX_MAPPING
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "tests/support/ScopedUmask.h"
#endif

namespace {

// The rules of Windows for names (letter case, devices, lengths) and for files that handles hold open.
class FileRulesTest : public FileTest {
 protected:
  // The names in a folder of the test folder, "." and ".." left out.
  std::vector<std::u16string> NamesIn(std::u16string_view folder) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data;
    const HANDLE search =
        FindFirstFileW(Path(folder.empty() ? u"*" : std::u16string(folder) + u"\\*"), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::u16string name = FrameworkText(data.cFileName);
      if (name != u"." && name != u"..") names.push_back(name);
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return names;
  }
  std::string Read(HANDLE file) {
    char data[64];
    DWORD read = 0;
    return ReadFile(file, data, sizeof(data), &read, nullptr) ? std::string(data, read) : "<failed>";
  }
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

TEST_F(FileRulesTest, NewFilesAreMarkedForArchiving) {
  CloseHandle(Open(u"plain", GENERIC_WRITE, 0, CREATE_NEW));
  CloseHandle(Open(u"locked", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryW(Path(u"folder"), nullptr));
  ASSERT_TRUE(CopyFileW(Path(u"plain"), Path(u"copy"), TRUE));
  EXPECT_EQ(GetFileAttributesW(Path(u"plain")), DWORD{FILE_ATTRIBUTE_ARCHIVE});
  EXPECT_EQ(GetFileAttributesW(Path(u"locked")), DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE});
  EXPECT_EQ(GetFileAttributesW(Path(u"folder")), DWORD{FILE_ATTRIBUTE_DIRECTORY});
  EXPECT_EQ(GetFileAttributesW(Path(u"copy")), DWORD{FILE_ATTRIBUTE_ARCHIVE});
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW(Path(u"plain"), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, DWORD{FILE_ATTRIBUTE_ARCHIVE});
  FindClose(search);
  ASSERT_TRUE(SetFileAttributesW(Path(u"locked"), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(Path(u"locked")), DWORD{FILE_ATTRIBUTE_ARCHIVE});
}

// NTFS refuses to replace a file that any handle holds open, whatever the handle shares.
TEST_F(FileRulesTest, AFileThatAHandleHoldsOpenIsNotReplaced) {
  for (const DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_DELETE}, kShareAll}) {
    SCOPED_TRACE(share);
    MakeFile("target", "old");
    MakeFile("new", "new");
    const HANDLE holder = Open(u"target", GENERIC_READ, share, OPEN_EXISTING);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(MoveFileExW(Path(u"new"), Path(u"target"), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
    EXPECT_EQ(Contents("target"), "old");
    EXPECT_EQ(Contents("new"), "new");
    CloseHandle(holder);
    EXPECT_TRUE(MoveFileExW(Path(u"new"), Path(u"target"), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Contents("target"), "new");
  }
}

// DeleteFile marks a file for deletion on close: its name stays, and no new file of that name can be made,
// until the last handle closes.
TEST_F(FileRulesTest, ADeletedFileKeepsItsNameUntilItsLastHandleCloses) {
  MakeFile("file", "data");
  MakeFile("other", "other");
  const HANDLE holder = Open(u"file", GENERIC_READ, kShareAll, OPEN_EXISTING);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(DeleteFileW(Path(u"file")));
  EXPECT_EQ(GetFileAttributesW(Path(u"file")), DWORD{FILE_ATTRIBUTE_ARCHIVE});
  const std::vector<std::u16string> names = NamesIn(u"");
  EXPECT_EQ(std::count(names.begin(), names.end(), u"file"), 1);
  EXPECT_EQ(Open(u"file", GENERIC_WRITE, kShareAll, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_EXISTS});
  EXPECT_FALSE(MoveFileExW(Path(u"other"), Path(u"file"), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_TRUE(DeleteFileW(Path(u"file")));
  EXPECT_EQ(Read(holder), "data");
  if (!RunsUnderWine()) {
    // Wine opens a file marked for deletion, which the DeleteFile documentation says fails with 5.
    for (const DWORD disposition : {DWORD{OPEN_EXISTING}, DWORD{OPEN_ALWAYS}, DWORD{CREATE_ALWAYS}}) {
      EXPECT_EQ(Open(u"file", GENERIC_READ, kShareAll, disposition), INVALID_HANDLE_VALUE) << disposition;
      EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED}) << disposition;
    }
  }
  CloseHandle(holder);
  EXPECT_EQ(GetFileAttributesW(Path(u"file")), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
  const HANDLE created = Open(u"file", GENERIC_WRITE, 0, CREATE_NEW);
  EXPECT_NE(created, INVALID_HANDLE_VALUE);
  CloseHandle(created);
}

// A name that does not exist as written finds the entry of its folder that differs only in letter case, in
// every component, for every call; the entry keeps its own spelling.
TEST_F(FileRulesTest, NamesIgnoreLetterCase) {
  MakeFolder("dir");
  MakeFile("dir/abc.txt", "data");
  const HANDLE file = Open(u"DIR\\ABC.TXT", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Read(file), "data");
  CloseHandle(file);
  EXPECT_EQ(GetFileAttributesW(Path(u"Dir\\Abc.Txt")), DWORD{FILE_ATTRIBUTE_ARCHIVE});
  for (const char16_t* pattern : {u"dir\\ABC.TXT", u"DIR\\*.TXT"}) {
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW(Path(pattern), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << Narrow(pattern);
    EXPECT_EQ(std::u16string(FrameworkText(data.cFileName)), u"abc.txt") << Narrow(pattern);
    FindClose(search);
  }
  EXPECT_FALSE(CreateDirectoryW(Path(u"DIR"), nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});

  const HANDLE replaced = Open(u"DIR\\ABC.TXT", GENERIC_WRITE, 0, CREATE_ALWAYS);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
  CloseHandle(replaced);
  MakeFile("new", "new");
  ASSERT_TRUE(MoveFileExW(Path(u"new"), Path(u"DIR\\Abc.TXT"), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(NamesIn(u"dir"), std::vector<std::u16string>{u"abc.txt"});
  EXPECT_EQ(Contents("dir/abc.txt"), "new");
  ASSERT_TRUE(CopyFileW(Path(u"DIR\\ABC.txt"), Path(u"dir\\COPY.TXT"), FALSE));
  EXPECT_TRUE(DeleteFileW(Path(u"DIR\\ABC.TXT")));
  EXPECT_EQ(NamesIn(u"dir"), std::vector<std::u16string>{u"COPY.TXT"});
}

// One reserved name per case; wine says where Wine answers otherwise and why (nullptr: the same).
struct DeviceCase {
  const char16_t* name;
  DWORD openError;  // ERROR_SUCCESS: the null device opens
  DWORD createFolderError;
  DWORD deleteError;
  const char* wine;
};

// Reserved names stand for devices in every folder, also with an extension: the null device opens (writes
// vanish, reads find nothing), the console and the absent devices fail, and no file or folder of such a
// name is ever made.
TEST_F(FileRulesTest, ReservedNamesAreDevicesInEveryFolder) {
  MakeFolder("f");
  const char* const serialPort = "Wine's prefix gives COM1 and AUX the host's serial port";
  const char* const nullFolder = "Wine reports a folder made of NUL, and makes none";
  const std::vector<DeviceCase> cases = {
      {u"CON", ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE, nullptr},
      {u"con.txt", ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE, nullptr},
      {u"NUL", ERROR_SUCCESS, ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER, nullFolder},
      {u"nul.txt", ERROR_SUCCESS, ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER, nullFolder},
      {u"Nul .tar.gz", ERROR_SUCCESS, ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER, nullFolder},
      {u"PRN", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, nullptr},
      {u"lpt1.log", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, nullptr},
      {u"COM1.pdf", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, serialPort},
      {u"aux.x", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, serialPort},
  };
  for (const DeviceCase& test : cases) {
    const std::u16string name = u"f\\" + std::u16string(test.name);
    SCOPED_TRACE(Narrow(name));
    EXPECT_EQ(GetFileAttributesW(Path(name)), DWORD{FILE_ATTRIBUTE_ARCHIVE});
    if (RunsUnderWine() && test.wine != nullptr) continue;
    for (const DWORD disposition : {DWORD{CREATE_NEW}, DWORD{CREATE_ALWAYS}, DWORD{OPEN_EXISTING}}) {
      SetLastError(ERROR_GEN_FAILURE);
      const HANDLE device = Open(name, GENERIC_READ | GENERIC_WRITE, 0, disposition);
      EXPECT_EQ(GetLastError(), test.openError) << disposition;
      if (device == INVALID_HANDLE_VALUE) continue;
      DWORD written = 0;
      EXPECT_TRUE(WriteFile(device, "lost", 4, &written, nullptr));
      EXPECT_EQ(written, 4u);
      EXPECT_EQ(Read(device), "");
      CloseHandle(device);
    }
    EXPECT_FALSE(CreateDirectoryW(Path(name), nullptr));
    EXPECT_EQ(GetLastError(), test.createFolderError);
    EXPECT_FALSE(DeleteFileW(Path(name)));
    EXPECT_EQ(GetLastError(), test.deleteError);
  }
  EXPECT_EQ(NamesIn(u"f"), std::vector<std::u16string>{});

  // Names that only begin like a device are names of files.
  for (const char16_t* name : {u"COM0", u"nulx.txt", u"CONSOLE", u"LPT10"}) {
    const HANDLE created = Open(u"f\\" + std::u16string(name), GENERIC_WRITE, 0, CREATE_NEW);
    EXPECT_NE(created, INVALID_HANDLE_VALUE) << Narrow(name);
    CloseHandle(created);
  }
  EXPECT_EQ(NamesIn(u"f").size(), 4u);
}

// A path may have MAX_PATH - 1 units; names may have 255, which the long prefix lets a path exceed.
TEST_F(FileRulesTest, PathsReachMaxPathLessTheTerminator) {
  std::u16string folder;
  while (WinPath(folder).size() + 11 <= MAX_PATH - 13) {
    folder += (folder.empty() ? u"" : u"\\") + std::u16string(10, u'f');
    ASSERT_TRUE(CreateDirectoryW(Path(folder), nullptr)) << GetLastError();
  }
  const size_t fill = MAX_PATH - 1 - WinPath(folder).size() - 1;
  const std::u16string longest = folder + u"\\" + std::u16string(fill, u'x');
  ASSERT_EQ(WinPath(longest).size(), size_t{MAX_PATH - 1});
  const HANDLE created = Open(longest, GENERIC_WRITE, 0, CREATE_NEW);
  EXPECT_NE(created, INVALID_HANDLE_VALUE) << GetLastError();
  CloseHandle(created);
  EXPECT_EQ(GetFileAttributesW(Path(longest)), DWORD{FILE_ATTRIBUTE_ARCHIVE});
  EXPECT_TRUE(DeleteFileW(Path(longest)));

  const std::u16string longName = u"\\\\?\\" + WinPath(std::u16string(255, u'n'));
  const HANDLE named =
      CreateFileW(WinText(longName.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  EXPECT_NE(named, INVALID_HANDLE_VALUE) << GetLastError();
  CloseHandle(named);
  if (RunsUnderWine()) return;  // Wine takes longer paths without the prefix, and fails a longer name with 2
  EXPECT_EQ(Open(longest + u"x", GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILENAME_EXCED_RANGE});
  const std::u16string tooLong = longName + u"n";
  EXPECT_EQ(CreateFileW(WinText(tooLong.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILENAME_EXCED_RANGE});
}

}  // namespace

// Attributes, folders, deleting, copying and moving. The fixture's entries are made with each build's own
// means; the layer's mapping onto POSIX (permissions, links, shortcuts, errno) stands inside
// ZZ_POSIX_MAPPING.
namespace {

struct ErrorCase {
  const char16_t* path;
  DWORD error;
};

class FileSystemEntriesTest : public FileTest {
 protected:
  FileSystemEntriesTest() {
    MakeFile("file", "12345");
    MakeFolder("folder");
    MakeFolder("full");
    MakeFile("full/entry");
    MakeFile(".hidden");
    MakeFolder(".hiddenfolder");
    MakeFile("locked", "keep");
#if ZZ_POSIX_MAPPING
    MakeReadOnly("locked");
    MakeLink("folder", "link.lnk");
    MakeLink("file", "upper.LNK");
    MakeLink("missing", "dangling.lnk");
    MakeLink("folder", "plainlink");
    MakeLink("file", "filelink");
    MakeLink("locked", "lockedlink");
    MakeLink("missing", "danglinglink");
    MakeLink("folder", ".hiddenlink");
    MakeLink("loop", "loop");
#else
    // On Windows a leading point hides nothing: the attribute does.
    EXPECT_TRUE(SetFileAttributesW(Path(u"locked"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(SetFileAttributesW(Path(u".hidden"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(SetFileAttributesW(Path(u".hiddenfolder"), FILE_ATTRIBUTE_HIDDEN));
#endif
  }

  // Calls operation on each case's path in the test folder and checks that it fails with the case's error.
  template <typename Operation>
  void ExpectFailures(const std::vector<ErrorCase>& cases, Operation operation) const {
    for (const ErrorCase& errorCase : cases) {
      SCOPED_TRACE(Narrow(errorCase.path));
      SetLastError(ERROR_SUCCESS);
      EXPECT_FALSE(operation(Path(errorCase.path)));
      EXPECT_EQ(GetLastError(), errorCase.error);
    }
  }

  static FILETIME LastWriteTime(LPCWSTR path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(GetFileAttributesExW(path, GetFileExInfoStandard, &data));
    return data.ftLastWriteTime;
  }

#if ZZ_POSIX_MAPPING
  void MakeLink(const std::string& target, const std::string& link) const {
    EXPECT_EQ(symlink(PosixPath(target).c_str(), PosixPath(link).c_str()), 0);
  }
  std::string LinkTarget(const std::string& link) const {
    char target[PATH_MAX];
    const ssize_t length = readlink(PosixPath(link).c_str(), target, sizeof(target));
    return length < 0 ? "" : std::string(target, length);
  }
#endif
};

TEST_F(FileSystemEntriesTest, AttributesTellKindsAndMarks) {
  const std::vector<std::pair<const char16_t*, DWORD>> cases = {
      {u"file", FILE_ATTRIBUTE_ARCHIVE},
      {u"folder", FILE_ATTRIBUTE_DIRECTORY},
      {u".hidden", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
      {u".hiddenfolder", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
      {u"locked", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
  };
  for (const auto& [name, attributes] : cases) {
    SCOPED_TRACE(Narrow(name));
    EXPECT_EQ(GetFileAttributesW(Path(name)), attributes);
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(Path(name), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.dwFileAttributes, attributes);
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(Path(u"file"), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  ASSERT_TRUE(GetFileAttributesExW(Path(u"folder"), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 0u);
  EXPECT_FALSE(GetFileAttributesExW(Path(u"file"), GetFileExMaxInfoLevel, &data));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}

TEST_F(FileSystemEntriesTest, TheReadOnlyAttributeIsSetAndCleared) {
  ASSERT_TRUE(SetFileAttributesW(Path(u"file"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributesW(Path(u"file")), DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE});
  ASSERT_TRUE(SetFileAttributesW(Path(u"file"), FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributesW(Path(u"file")), DWORD{FILE_ATTRIBUTE_ARCHIVE});
  ExpectFailures({{u"missing", ERROR_FILE_NOT_FOUND}, {u"missing\\file", ERROR_PATH_NOT_FOUND}},
                 [](LPCWSTR path) { return SetFileAttributesW(path, 0); });
}

// The run-time's calls read and set the same attribute.
TEST_F(FileSystemEntriesTest, TheRunTimesAccessAndChangeModeFollowTheReadOnlyAttribute) {
  const ApiPath file = Path(u"file");
  ASSERT_EQ(_wchmod(file, _S_IREAD), 0);
  EXPECT_EQ(GetFileAttributesW(file), DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE});
  struct AccessCase {
    int mode;
    int result;
  };
  for (const AccessCase& access : {AccessCase{0, 0}, {4, 0}, {2, -1}, {6, -1}}) {
    errno = 0;
    EXPECT_EQ(_waccess(file, access.mode), access.result) << access.mode;
    EXPECT_EQ(errno, access.result == 0 ? 0 : EACCES) << access.mode;
  }
  ASSERT_EQ(_wchmod(file, _S_IREAD | _S_IWRITE), 0);
  EXPECT_EQ(GetFileAttributesW(file), DWORD{FILE_ATTRIBUTE_ARCHIVE});
  EXPECT_EQ(_waccess(file, 6), 0);
  errno = 0;
  EXPECT_EQ(_wchmod(Path(u"missing"), _S_IREAD), -1);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_EQ(_waccess(Path(u"missing\\file"), 0), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(FileSystemEntriesTest, FoldersAreCreatedOnceBelowExistingFolders) {
  EXPECT_TRUE(CreateDirectoryW(Path(u"new"), nullptr));
  EXPECT_EQ(GetFileAttributesW(Path(u"new")), DWORD{FILE_ATTRIBUTE_DIRECTORY});
  EXPECT_TRUE(CreateDirectoryW(Path(u"new\\inner\\"), nullptr));
  ExpectFailures({{u"new", ERROR_ALREADY_EXISTS},
                  {u"file", ERROR_ALREADY_EXISTS},
                  {u"missing\\new", ERROR_PATH_NOT_FOUND},
                  {u"file\\new", ERROR_PATH_NOT_FOUND}},
                 [](LPCWSTR path) { return CreateDirectoryW(path, nullptr); });
}

TEST_F(FileSystemEntriesTest, OnlyEmptyFoldersAreRemoved) {
  ExpectFailures({{u"full", ERROR_DIR_NOT_EMPTY},
                  {u"file", ERROR_DIRECTORY},
                  {u"missing", ERROR_FILE_NOT_FOUND},
                  {u"missing\\folder", ERROR_PATH_NOT_FOUND}},
                 [](LPCWSTR path) { return RemoveDirectoryW(path); });
  EXPECT_TRUE(Exists("full/entry"));
  EXPECT_TRUE(RemoveDirectoryW(Path(u"folder")));
  EXPECT_FALSE(Exists("folder"));
}

TEST_F(FileSystemEntriesTest, DeletingRemovesFilesButNoFoldersAndNoReadOnlyFiles) {
  ExpectFailures({{u"missing", ERROR_FILE_NOT_FOUND},
                  {u"missing\\file", ERROR_PATH_NOT_FOUND},
                  {u"folder", ERROR_ACCESS_DENIED},
                  {u"locked", ERROR_ACCESS_DENIED}},
                 [](LPCWSTR path) { return DeleteFileW(path); });
  EXPECT_TRUE(Exists("locked"));
  for (const char16_t* name : {u"file", u".hidden"}) {
    SCOPED_TRACE(Narrow(name));
    EXPECT_TRUE(DeleteFileW(Path(name)));
    EXPECT_EQ(GetFileAttributesW(Path(name)), INVALID_FILE_ATTRIBUTES);
  }
}

TEST_F(FileSystemEntriesTest, CopyingKeepsDataAttributesAndLastWriteTime) {
  ASSERT_TRUE(CopyFileW(Path(u"locked"), Path(u"copy"), TRUE));
  EXPECT_EQ(Contents("copy"), "keep");
  EXPECT_EQ(GetFileAttributesW(Path(u"copy")), DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE});
  const FILETIME original = LastWriteTime(Path(u"locked"));
  const FILETIME copied = LastWriteTime(Path(u"copy"));
  EXPECT_EQ(copied.dwHighDateTime, original.dwHighDateTime);
  EXPECT_EQ(copied.dwLowDateTime, original.dwLowDateTime);

  EXPECT_FALSE(CopyFileW(Path(u"file"), Path(u"folder\\..\\file"), TRUE));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_EXISTS});
  MakeFile("target", "old contents");
  ASSERT_TRUE(CopyFileW(Path(u"file"), Path(u"target"), FALSE));
  EXPECT_EQ(Contents("target"), "12345");
}

TEST_F(FileSystemEntriesTest, CopyingFailsAsWindowsDoes) {
  const std::vector<std::pair<ErrorCase, const char16_t*>> cases = {
      {{u"missing", ERROR_FILE_NOT_FOUND}, u"copy"},
      {{u"missing\\file", ERROR_PATH_NOT_FOUND}, u"copy"},
      {{u"folder", ERROR_ACCESS_DENIED}, u"copy"},
      {{u"file", ERROR_PATH_NOT_FOUND}, u"missing\\copy"},
      // Windows refuses to replace folders.
      {{u"file", ERROR_ACCESS_DENIED}, u"folder"},
      // The copy cannot open the file for writing while it reads it, and so never truncates it.
      {{u"file", ERROR_SHARING_VIOLATION}, u"file"},
  };
  for (const auto& [source, destination] : cases) {
    SCOPED_TRACE(Narrow(source.path) + " to " + Narrow(destination));
    EXPECT_FALSE(CopyFileW(Path(source.path), Path(destination), FALSE));
    EXPECT_EQ(GetLastError(), source.error);
  }
  EXPECT_EQ(Contents("file"), "12345");
  EXPECT_FALSE(Exists("copy"));
}

TEST_F(FileSystemEntriesTest, ReadOnlyAndHiddenFilesAreNotReplaced) {
  ZZ_SKIP_UNDER_WINE("Wine run as root replaces a read-only file, and its CopyFileW a hidden one");
  for (const char16_t* destination : {u"locked", u".hidden"}) {
    SCOPED_TRACE(Narrow(destination));
    EXPECT_FALSE(CopyFileW(Path(u"file"), Path(destination), FALSE));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  }
  for (const char16_t* source : {u"file", u"folder"}) {
    SCOPED_TRACE(Narrow(source));
    EXPECT_FALSE(MoveFileExW(Path(source), Path(u"locked"), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  }
  EXPECT_EQ(Contents("locked"), "keep");
  EXPECT_EQ(Contents("file"), "12345");
}

TEST_F(FileSystemEntriesTest, MovingRenamesAndReplacesOnlyWhenAsked) {
  ASSERT_TRUE(MoveFileExW(Path(u"file"), Path(u"renamed"), 0));
  EXPECT_FALSE(Exists("file"));
  EXPECT_EQ(Contents("renamed"), "12345");

  MakeFile("newer", "newer contents");
  EXPECT_FALSE(MoveFileExW(Path(u"newer"), Path(u"renamed"), 0));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
  EXPECT_EQ(Contents("renamed"), "12345");
  ASSERT_TRUE(MoveFileExW(Path(u"newer"), Path(u"renamed"), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(Contents("renamed"), "newer contents");
  EXPECT_FALSE(Exists("newer"));

  ASSERT_TRUE(MoveFileExW(Path(u"full"), Path(u"folder\\moved"), 0));
  EXPECT_TRUE(Exists("folder/moved/entry"));
}

TEST_F(FileSystemEntriesTest, MovingFailsAsWindowsDoes) {
  const std::vector<std::pair<ErrorCase, const char16_t*>> cases = {
      {{u"missing", ERROR_FILE_NOT_FOUND}, u"moved"},
      {{u"missing\\file", ERROR_PATH_NOT_FOUND}, u"moved"},
      {{u"file", ERROR_PATH_NOT_FOUND}, u"missing\\moved"},
      {{u"file", ERROR_ACCESS_DENIED}, u"folder"},
  };
  for (const auto& [source, destination] : cases) {
    SCOPED_TRACE(Narrow(source.path) + " to " + Narrow(destination));
    EXPECT_FALSE(MoveFileExW(Path(source.path), Path(destination), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), source.error);
  }
  EXPECT_EQ(Contents("file"), "12345");
}

TEST_F(FileSystemEntriesTest, MovingNeedsANewName) {
  ZZ_SKIP_UNDER_WINE("Wine deletes the file at once for a null new name");
  EXPECT_FALSE(MoveFileExW(Path(u"file"), nullptr, 0));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_EQ(Contents("file"), "12345");
}

TEST(FileErrorTextTest, EveryErrorTheFileCallsSetHasASystemText) {
  for (const DWORD error :
       {ERROR_FILE_NOT_FOUND,       ERROR_PATH_NOT_FOUND,    ERROR_TOO_MANY_OPEN_FILES,
        ERROR_ACCESS_DENIED,        ERROR_INVALID_HANDLE,    ERROR_NOT_ENOUGH_MEMORY,
        ERROR_NOT_SAME_DEVICE,      ERROR_NO_MORE_FILES,     ERROR_WRITE_PROTECT,
        ERROR_GEN_FAILURE,          ERROR_SHARING_VIOLATION, ERROR_BAD_NETPATH,
        ERROR_FILE_EXISTS,          ERROR_INVALID_PARAMETER, ERROR_DISK_FULL,
        ERROR_INSUFFICIENT_BUFFER,  ERROR_INVALID_NAME,      ERROR_MOD_NOT_FOUND,
        ERROR_NEGATIVE_SEEK,        ERROR_DIR_NOT_EMPTY,     ERROR_ALREADY_EXISTS,
        ERROR_FILENAME_EXCED_RANGE, ERROR_FILE_TOO_LARGE,    ERROR_DIRECTORY,
        ERROR_INVALID_FUNCTION,     ERROR_IO_DEVICE,         ERROR_CANT_RESOLVE_FILENAME}) {
    if (error == ERROR_FILE_TOO_LARGE && RunsUnderWine()) continue;  // Wine has no text for it
    char16_t text[256];
    EXPECT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                             WinText(text), 256, nullptr),
              0u)
        << error;
  }
}

#if ZZ_POSIX_MAPPING
// The layer's mapping: the read-only attribute is the write permission, a leading point hides, shortcuts are
// symbolic links ending in ".lnk" and other links reparse points, and the run-time's calls set errno from it.

TEST_F(FileSystemEntriesTest, LinksAreShortcutsOrReparsePoints) {
  const std::vector<std::pair<const char16_t*, DWORD>> cases = {
      // Shortcuts are files whatever they point to; other links are reparse points of their target's kind,
      // never read-only, and a file when the target cannot be reached.
      {u"link.lnk", FILE_ATTRIBUTE_ARCHIVE},
      {u"upper.LNK", FILE_ATTRIBUTE_ARCHIVE},
      {u"dangling.lnk", FILE_ATTRIBUTE_ARCHIVE},
      {u"plainlink", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY},
      {u"filelink", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE},
      {u"lockedlink", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE},
      {u"danglinglink", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE},
      {u".hiddenlink", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
      {u"loop", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE},
  };
  for (const auto& [name, attributes] : cases) {
    SCOPED_TRACE(Narrow(name));
    EXPECT_EQ(GetFileAttributesW(Path(name)), attributes);
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(Path(name), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.dwFileAttributes, attributes);
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(Path(u"filelink"), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 5u);  // the target's
}

TEST_F(FileSystemEntriesTest, TheReadOnlyAttributeIsTheWritePermission) {
  ASSERT_TRUE(SetFileAttributesW(Path(u"file"), FILE_ATTRIBUTE_READONLY));
  struct stat status;
  ASSERT_EQ(stat(PosixPath("file").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0222, 0u);
  ASSERT_TRUE(SetFileAttributesW(Path(u"file"), FILE_ATTRIBUTE_NORMAL));
  ASSERT_EQ(stat(PosixPath("file").c_str(), &status), 0);
  EXPECT_NE(status.st_mode & S_IWUSR, 0u);
  // Archiving is not kept: every file is marked for it.
  EXPECT_EQ(GetFileAttributesW(Path(u"file")), DWORD{FILE_ATTRIBUTE_ARCHIVE});

  // Hidden follows the name, and a shortcut has no permissions: both calls succeed and change nothing.
  EXPECT_TRUE(SetFileAttributesW(Path(u".hidden"), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(Path(u".hidden")), DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});
  EXPECT_TRUE(SetFileAttributesW(Path(u"link.lnk"), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(Path(u"folder")), DWORD{FILE_ATTRIBUTE_DIRECTORY});
}

// A read-only file refuses writing even to root, whose POSIX access() would allow it; the mode bits beside
// the two are ignored, and a folder allows every mode, even without write permission.
TEST_F(FileSystemEntriesTest, TheRunTimesCallsSetThePermissions) {
  const ApiPath file = Path(u"file");
  ASSERT_EQ(_wchmod(file, _S_IREAD), 0);
  EXPECT_EQ(Permissions("file") & 0222, 0u);
  EXPECT_EQ(_waccess(file, 2), -1);
  ASSERT_EQ(_wchmod(file, _S_IWRITE | 0x7), 0);
  EXPECT_NE(Permissions("file") & S_IWUSR, 0u);
  EXPECT_EQ(_waccess(file, 6), 0);
  ASSERT_EQ(_wchmod(file, 0), 0);
  EXPECT_EQ(_waccess(file, 2), -1);
  MakeReadOnly("folder");
  EXPECT_EQ(_waccess(Path(u"folder"), 2), 0);
}

// The Microsoft run-time hands these to its invalid-parameter handler, which ends the program by default.
TEST_F(FileSystemEntriesTest, TheRunTimesCallsFailWithErrno) {
  for (const int mode : {1, 8}) {
    errno = 0;
    EXPECT_EQ(_waccess(Path(u"file"), mode), -1) << mode;
    EXPECT_EQ(errno, EINVAL) << mode;
  }
  for (const auto& call : {+[] { return _waccess(nullptr, 0); }, +[] { return _wchmod(nullptr, _S_IREAD); }}) {
    errno = 0;
    EXPECT_EQ(call(), -1);
    EXPECT_EQ(errno, EINVAL);
  }
}

// As in the user's profile on Windows, what the layer creates is the user's own, whatever the umask allows.
TEST_F(FileSystemEntriesTest, NewFilesAndFoldersAreTheUsersOwn) {
  const ScopedUmask usualMask;
  ASSERT_TRUE(CreateDirectoryW(Path(u"new"), nullptr));
  EXPECT_EQ(Permissions("new"), 0700u);
  for (const DWORD disposition : {CREATE_NEW, CREATE_ALWAYS, OPEN_ALWAYS}) {
    SCOPED_TRACE(disposition);
    ASSERT_TRUE(CloseHandle(Open(u"new\\file", GENERIC_WRITE, 0, disposition)));
    EXPECT_EQ(Permissions("new/file"), 0600u);
    ASSERT_EQ(unlink(PosixPath("new/file").c_str()), 0);
  }
  ASSERT_TRUE(CloseHandle(Open(u"new\\read-only", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY)));
  EXPECT_EQ(Permissions("new/read-only"), 0400u);
  // A file that exists keeps its permissions.
  ASSERT_EQ(chmod(PosixPath("file").c_str(), 0644), 0);
  ASSERT_TRUE(CloseHandle(Open(u"file", GENERIC_WRITE, 0, OPEN_ALWAYS)));
  EXPECT_EQ(Permissions("file"), 0644u);
}

TEST_F(FileSystemEntriesTest, SecurityCarriesTheAccessListAndTheGroupFromFileToFile) {
  constexpr SECURITY_INFORMATION kBoth = GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  constexpr gid_t kOtherGroup = 65534;
  ASSERT_EQ(chmod(PosixPath("file").c_str(), 0640), 0);
  ASSERT_EQ(chmod(PosixPath("folder").c_str(), 0755), 0);
  if (chown(PosixPath("file").c_str(), static_cast<uid_t>(-1), kOtherGroup) != 0) {
    GTEST_SKIP() << "no right to give a file another group";
  }
  MakeFile("copy");
  DWORD needed = 0;
  EXPECT_FALSE(GetFileSecurityW(WinPath(u"file").c_str(), kBoth, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
  ASSERT_GT(needed, 0u);
  std::vector<BYTE> descriptor(needed + 1);
  PSECURITY_DESCRIPTOR unaligned = descriptor.data() + 1;  // a caller's buffer need not be aligned
  ASSERT_TRUE(GetFileSecurityW(WinPath(u"file").c_str(), kBoth, unaligned, needed, &needed));
  ASSERT_TRUE(SetFileSecurityW(WinPath(u"copy").c_str(), kBoth, unaligned));
  struct stat status;
  ASSERT_EQ(stat(PosixPath("copy").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(status.st_gid, kOtherGroup);

  // Each part alone, and only a part the descriptor holds.
  ASSERT_TRUE(SetFileSecurityW(WinPath(u"folder").c_str(), GROUP_SECURITY_INFORMATION, unaligned));
  ASSERT_EQ(stat(PosixPath("folder").c_str(), &status), 0);
  EXPECT_EQ(status.st_gid, kOtherGroup);
  EXPECT_EQ(status.st_mode & 0777, 0755u);
  ASSERT_TRUE(GetFileSecurityW(WinPath(u"locked").c_str(), DACL_SECURITY_INFORMATION, unaligned, needed,
                               &needed));
  EXPECT_FALSE(SetFileSecurityW(WinPath(u"copy").c_str(), kBoth, unaligned));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  ASSERT_TRUE(SetFileSecurityW(WinPath(u"copy").c_str(), DACL_SECURITY_INFORMATION, unaligned));
  EXPECT_EQ(GetFileAttributesW(WinPath(u"copy").c_str()),
            DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE});
  // A shortcut's link has no permissions to change.
  EXPECT_TRUE(SetFileSecurityW(WinPath(u"link.lnk").c_str(), DACL_SECURITY_INFORMATION, unaligned));
  EXPECT_EQ(Permissions("folder"), 0755u);

  const std::vector<ErrorCase> missing = {{u"missing", ERROR_FILE_NOT_FOUND},
                                          {u"missing\\file", ERROR_PATH_NOT_FOUND}};
  ExpectFailures(missing, [&](LPCWSTR path) { return GetFileSecurityW(path, kBoth, unaligned, needed, &needed); });
  ExpectFailures(missing, [&](LPCWSTR path) { return SetFileSecurityW(path, DACL_SECURITY_INFORMATION, unaligned); });
  // Only the group and the access list (not the owner, 1), a count of what is needed, a descriptor to set.
  for (const SECURITY_INFORMATION parts : {SECURITY_INFORMATION{0}, SECURITY_INFORMATION{1} | kBoth}) {
    EXPECT_FALSE(GetFileSecurityW(WinPath(u"file").c_str(), parts, unaligned, needed, &needed));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
    EXPECT_FALSE(SetFileSecurityW(WinPath(u"file").c_str(), parts, unaligned));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  }
  EXPECT_FALSE(GetFileSecurityW(WinPath(u"file").c_str(), kBoth, unaligned, needed, nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_FALSE(SetFileSecurityW(WinPath(u"file").c_str(), kBoth, nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}

TEST_F(FileSystemEntriesTest, ReadOnlyFoldersAndShortcutsAreNoFoldersToRemove) {
  MakeFolder("readonly");
  chmod(PosixPath("readonly").c_str(), 0555);
  ExpectFailures({{u"link.lnk", ERROR_DIRECTORY}, {u"readonly", ERROR_ACCESS_DENIED}},
                 [](LPCWSTR path) { return RemoveDirectoryW(path); });
}

TEST_F(FileSystemEntriesTest, DeletingAShortcutLeavesItsTarget) {
  for (const char16_t* name : {u"link.lnk", u"dangling.lnk"}) {
    SCOPED_TRACE(Narrow(name));
    EXPECT_TRUE(DeleteFileW(Path(name)));
    EXPECT_EQ(GetFileAttributesW(Path(name)), INVALID_FILE_ATTRIBUTES);
  }
  EXPECT_TRUE(Exists("folder"));
}

TEST_F(FileSystemEntriesTest, LinksAreRemovedThemselvesAsTheirKindNeverTheirTargets) {
  // A folder link is removed as a folder, any other link as a file.
  ExpectFailures({{u"plainlink", ERROR_ACCESS_DENIED}},
                 [](LPCWSTR path) { return DeleteFileW(path); });
  ExpectFailures({{u"filelink", ERROR_DIRECTORY}, {u"danglinglink", ERROR_DIRECTORY}},
                 [](LPCWSTR path) { return RemoveDirectoryW(path); });
  MakeFile("folder/inside");
  EXPECT_TRUE(RemoveDirectoryW(WinPath(u"plainlink").c_str()));
  for (const char16_t* name : {u"filelink", u"lockedlink", u"danglinglink", u"loop"}) {
    SCOPED_TRACE(Narrow(name));
    EXPECT_TRUE(DeleteFileW(WinPath(name).c_str()));
  }
  for (const char* link : {"plainlink", "filelink", "lockedlink", "danglinglink", "loop"}) {
    EXPECT_FALSE(Exists(link)) << link;
  }
  EXPECT_TRUE(Exists("folder/inside"));
  EXPECT_EQ(Contents("file"), "12345");
  EXPECT_EQ(GetFileAttributesW(WinPath(u"locked").c_str()),
            DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE});
}

TEST_F(FileSystemEntriesTest, OpeningALinkReachesItsTarget) {
  // The target's read-only attribute holds through the link, and its folder opens only as a folder.
  EXPECT_EQ(Open(u"lockedlink", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_EQ(Open(u"plainlink", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  const HANDLE folder = Open(u"plainlink", 0, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(folder, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(folder));
  ASSERT_TRUE(CopyFileW(WinPath(u"filelink").c_str(), WinPath(u"copy").c_str(), TRUE));
  EXPECT_EQ(Contents("copy"), "12345");
  EXPECT_FALSE(CopyFileW(WinPath(u"file").c_str(), WinPath(u"lockedlink").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_EQ(Contents("locked"), "keep");
}

TEST_F(FileSystemEntriesTest, CopyingAShortcutCopiesTheLink) {
  ASSERT_TRUE(CopyFileW(WinPath(u"link.lnk").c_str(), WinPath(u"copied.lnk").c_str(), TRUE));
  EXPECT_EQ(LinkTarget("copied.lnk"), PosixPath("folder"));
  ASSERT_TRUE(CopyFileW(WinPath(u"upper.LNK").c_str(), WinPath(u"copied.lnk").c_str(), FALSE));
  EXPECT_EQ(LinkTarget("copied.lnk"), PosixPath("file"));
}

// The layer moves only within one file system and at once.
TEST_F(FileSystemEntriesTest, MovingByCopyOrAtTheNextStartIsRefused) {
  for (const DWORD flags : {MOVEFILE_COPY_ALLOWED, MOVEFILE_DELAY_UNTIL_REBOOT}) {
    EXPECT_FALSE(MoveFileExW(Path(u"file"), Path(u"moved"), flags));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  }
  EXPECT_EQ(Contents("file"), "12345");
}
#endif  // ZZ_POSIX_MAPPING

}  // namespace
