// File handles: CreateFileW's dispositions and attributes, transfers through the file pointer, access rights,
// read-only and hidden files, folder and shortcut handles, file times and their conversions.
#include <gtest/gtest.h>

#include <filesystem>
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

using FileHandleTest = FileTest;

constexpr DWORD kNotChecked = 0xFFFFFFFF;
constexpr DWORD kNoError = 0x7FFF;  // a number no call sets, to see which calls set the last error

struct DispositionCase {
  DWORD disposition;
  bool existsBefore;
  bool opens;
  DWORD lastError;
  bool existsAfter;
  const char* contentsAfter;
};

TEST_F(FileHandleTest, DispositionsCreateTruncateAndReportAsWindowsDoes) {
  const std::vector<DispositionCase> cases = {
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, true, "old"},
      {CREATE_NEW, false, true, kNotChecked, true, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, true, ""},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, true, ""},
      {OPEN_EXISTING, true, true, kNotChecked, true, "old"},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, false, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, true, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, true, ""},
      {TRUNCATE_EXISTING, true, true, kNotChecked, true, ""},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, false, ""},
  };
  for (const DispositionCase& test : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << test.disposition << ", exists "
                                    << test.existsBefore);
    std::error_code ignored;
    std::filesystem::remove(PosixPath("file"), ignored);
    if (test.existsBefore) MakeFile("file", "old");
    SetLastError(kNoError);
    const HANDLE file = Open(u"file", GENERIC_WRITE, 0, test.disposition);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, test.opens);
    if (test.lastError != kNotChecked) {
      EXPECT_EQ(GetLastError(), test.lastError);
    }
    if (file != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(file));
    }
    EXPECT_EQ(Exists("file"), test.existsAfter);
    if (test.existsAfter) {
      EXPECT_EQ(Contents("file"), test.contentsAfter);
    }
  }
}

TEST_F(FileHandleTest, InvalidArgumentsFailWithInvalidParameter) {
  MakeFile("file");
  for (const DWORD disposition : {DWORD{0}, DWORD{TRUNCATE_EXISTING + 1}}) {
    EXPECT_EQ(Open(u"file", GENERIC_READ, 0, disposition), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  }
}

TEST_F(FileHandleTest, TruncatingNeedsWriteAccessAndAFileANameAsDocumented) {
  ZZ_SKIP_UNDER_WINE("Wine truncates for a reader and answers 3 for a null name");
  MakeFile("file");
  EXPECT_EQ(Open(u"file", GENERIC_READ, 0, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}

#if ZZ_POSIX_MAPPING
// The layer's own limit: it has no overlapped input and output.
TEST_F(FileHandleTest, OverlappedHandlesAreRefused) {
  MakeFile("file");
  EXPECT_EQ(Open(u"file", GENERIC_READ, 0, OPEN_EXISTING, FILE_FLAG_OVERLAPPED), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}
#endif

// Reads up to count bytes at the file pointer.
std::string ReadAt(HANDLE file, DWORD count) {
  std::string data(count, '\0');
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(file, data.data(), count, &read, nullptr));
  data.resize(read);
  return data;
}

LONGLONG Seek(HANDLE file, LONGLONG distance, DWORD method) {
  LARGE_INTEGER move;
  move.QuadPart = distance;
  LARGE_INTEGER position;
  position.QuadPart = -1;
  EXPECT_TRUE(SetFilePointerEx(file, move, &position, method));
  return position.QuadPart;
}

TEST_F(FileHandleTest, DataMovesThroughTheFilePointer) {
  const HANDLE file = Open(u"file", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "hello world", 11, &written, nullptr));
  EXPECT_EQ(written, 11u);
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 11);

  EXPECT_EQ(Seek(file, 0, FILE_BEGIN), 0);
  EXPECT_EQ(ReadAt(file, 5), "hello");
  EXPECT_EQ(Seek(file, 1, FILE_CURRENT), 6);
  EXPECT_EQ(ReadAt(file, 100), "world");
  EXPECT_EQ(ReadAt(file, 100), "");  // the end of the file is no error
  EXPECT_EQ(Seek(file, -5, FILE_END), 6);
  EXPECT_EQ(ReadAt(file, 5), "world");

  // A write beyond the end leaves a gap of zero bytes.
  EXPECT_EQ(Seek(file, 13, FILE_BEGIN), 13);
  ASSERT_TRUE(WriteFile(file, "!", 1, &written, nullptr));
  EXPECT_TRUE(FlushFileBuffers(file));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(Contents("file"), std::string("hello world\0\0!", 14));
}

TEST_F(FileHandleTest, SeekingBeforeTheStartFails) {
  const HANDLE file = Open(u"file", GENERIC_READ, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER move;
  move.QuadPart = -1;
  EXPECT_FALSE(SetFilePointerEx(file, move, nullptr, FILE_BEGIN));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_NEGATIVE_SEEK});
  EXPECT_FALSE(SetFilePointerEx(file, move, nullptr, FILE_END + 1));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  CloseHandle(file);
}

TEST_F(FileHandleTest, EachHandleHasOnlyTheAccessItAskedFor) {
  MakeFile("file", "data");
  DWORD count = 0;
  char buffer[8];
  const HANDLE reader = Open(u"file", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_FALSE(FlushFileBuffers(reader));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});

  const HANDLE writer = Open(u"file", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ReadFile(writer, buffer, sizeof(buffer), &count, nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  LARGE_INTEGER size;
  EXPECT_TRUE(GetFileSizeEx(writer, &size));  // every handle may read attributes

  // A handle that may only append writes at the end, wherever its pointer stands.
  const HANDLE appender = Open(u"file", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_NE(appender, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(WriteFile(appender, "+", 1, &count, nullptr));
  for (const HANDLE handle : {reader, writer, appender}) CloseHandle(handle);
  EXPECT_EQ(Contents("file"), "data+");
}

TEST_F(FileHandleTest, SettingTimesNeedsTheRightToWriteAttributes) {
  ZZ_SKIP_UNDER_WINE("Wine sets the times through a reader; the documentation asks for FILE_WRITE_ATTRIBUTES");
  MakeFile("file", "data");
  const HANDLE reader = Open(u"file", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  const FILETIME time = {1, 1};
  EXPECT_FALSE(SetFileTime(reader, nullptr, nullptr, &time));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  CloseHandle(reader);
}

TEST_F(FileHandleTest, HandlesCloseOnceAndOnlyAsTheirKind) {
  MakeFile("file");
  const HANDLE file = Open(u"file", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW(WinText(WinPath(u"*").c_str()), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);

  EXPECT_FALSE(CloseHandle(search));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
  EXPECT_FALSE(FindClose(file));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
  EXPECT_TRUE(FindClose(search));
  EXPECT_TRUE(CloseHandle(file));
  for (const HANDLE invalid : {file, static_cast<HANDLE>(nullptr)}) {
    EXPECT_FALSE(CloseHandle(invalid));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
  }
  // INVALID_HANDLE_VALUE is the pseudo handle of the process (GetCurrentProcess), whose closing has no
  // effect.
  EXPECT_TRUE(CloseHandle(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
  DWORD read = 0;
  char byte;
  EXPECT_FALSE(ReadFile(file, &byte, 1, &read, nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
}

TEST_F(FileHandleTest, ReadOnlyFilesRefuseChangesWhoeverAsks) {
  ZZ_SKIP_UNDER_WINE("Wine leaves the check to the POSIX permissions, which let root write");
  MakeFile("locked", "keep");
  ASSERT_TRUE(SetFileAttributesW(WinText(WinPath(u"locked").c_str()), FILE_ATTRIBUTE_READONLY));
  for (const DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
    EXPECT_EQ(Open(u"locked", GENERIC_WRITE, 0, disposition), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  }
  EXPECT_EQ(Open(u"locked", DELETE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  const HANDLE reader = Open(u"locked", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);
  EXPECT_EQ(Contents("locked"), "keep");

  // A file created read-only can still be written through the handle that created it.
  const HANDLE created = Open(u"new", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(created, "data", 4, &written, nullptr));
  CloseHandle(created);
  EXPECT_EQ(Contents("new"), "data");
  EXPECT_EQ(GetFileAttributesW(WinText(WinPath(u"new").c_str())),
            DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE});
}

#if ZZ_POSIX_MAPPING
// Hidden is the attribute of a name that begins with ".".
TEST_F(FileHandleTest, ReplacingAHiddenFileTakesTheHiddenAttribute) {
  MakeFile(".hidden", "old");
  EXPECT_EQ(Open(u".hidden", GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  const HANDLE file = Open(u".hidden", GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(Contents(".hidden"), "");
}
#endif

TEST_F(FileHandleTest, FoldersOpenOnlyWithBackupSemantics) {
  MakeFolder("folder");
  EXPECT_EQ(Open(u"folder", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  EXPECT_EQ(Open(u"folder", GENERIC_READ, 0, CREATE_NEW, FILE_FLAG_BACKUP_SEMANTICS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_EXISTS});
  const HANDLE folder =
      Open(u"folder", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_NE(folder, INVALID_HANDLE_VALUE);
  FILETIME written{};
  EXPECT_TRUE(GetFileTime(folder, nullptr, nullptr, &written));
  EXPECT_NE(written.dwHighDateTime, 0u);
  DWORD read = 0;
  char byte;
  EXPECT_FALSE(ReadFile(folder, &byte, 1, &read, nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_FUNCTION});
  CloseHandle(folder);
}

#if ZZ_POSIX_MAPPING
// A shortcut is a symbolic link.
TEST_F(FileHandleTest, ShortcutHandlesNameTheLinkAndMoveNoData) {
  MakeFile("target", "target data");
  ASSERT_EQ(symlink(PosixPath("target").c_str(), PosixPath("link.lnk").c_str()), 0);
  EXPECT_EQ(Open(u"link.lnk", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED});
  const HANDLE link = Open(u"link.lnk", FILE_READ_ATTRIBUTES, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(link, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(link, &size));
  EXPECT_EQ(size.QuadPart, static_cast<LONGLONG>(PosixPath("target").size()));
  CloseHandle(link);
}
#endif

SYSTEMTIME MakeSystemTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second,
                          WORD millisecond) {
  SYSTEMTIME time{};
  time.wYear = year;
  time.wMonth = month;
  time.wDay = day;
  time.wHour = hour;
  time.wMinute = minute;
  time.wSecond = second;
  time.wMilliseconds = millisecond;
  return time;
}

uint64_t TicksOf(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

TEST_F(FileHandleTest, FileTimesCanBeReadAndSet) {
  ZZ_SKIP_UNDER_WINE("Wine on Linux reports the last write time as the creation time");
  const HANDLE file = Open(u"file", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME accessed;
  FILETIME written;
  const SYSTEMTIME accessTime = MakeSystemTime(2001, 2, 3, 4, 5, 6, 7);
  const SYSTEMTIME writeTime = MakeSystemTime(2019, 12, 31, 23, 59, 58, 999);
  ASSERT_TRUE(SystemTimeToFileTime(&accessTime, &accessed));
  ASSERT_TRUE(SystemTimeToFileTime(&writeTime, &written));
  ASSERT_TRUE(SetFileTime(file, nullptr, &accessed, &written));

  FILETIME created{};
  FILETIME readAccess{};
  FILETIME readWrite{};
  ASSERT_TRUE(GetFileTime(file, &created, &readAccess, &readWrite));
  EXPECT_EQ(TicksOf(readAccess), TicksOf(accessed));
  EXPECT_EQ(TicksOf(readWrite), TicksOf(written));
  EXPECT_GT(TicksOf(created), TicksOf(written));  // the file was made now, long after that time
  CloseHandle(file);

  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(WinText(WinPath(u"file").c_str()), GetFileExInfoStandard, &data));
  EXPECT_EQ(TicksOf(data.ftLastWriteTime), TicksOf(written));
  EXPECT_EQ(TicksOf(data.ftCreationTime), TicksOf(created));
}

struct TimeCase {
  uint64_t ticks;
  SYSTEMTIME time;
  WORD dayOfWeek;
};

TEST(FileTimeConversionTest, FileTimesAndSystemTimesConvertBothWays) {
  const std::vector<TimeCase> cases = {
      {0, MakeSystemTime(1601, 1, 1, 0, 0, 0, 0), 1},
      {116444736000000000ULL, MakeSystemTime(1970, 1, 1, 0, 0, 0, 0), 4},
      {125911584000000000ULL, MakeSystemTime(2000, 1, 1, 0, 0, 0, 0), 6},
      {125963012967890000ULL, MakeSystemTime(2000, 2, 29, 12, 34, 56, 789), 2},
  };
  for (const TimeCase& test : cases) {
    SCOPED_TRACE(test.ticks);
    const FILETIME fileTime = {static_cast<DWORD>(test.ticks), static_cast<DWORD>(test.ticks >> 32)};
    SYSTEMTIME time;
    ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &time));
    EXPECT_EQ(time.wYear, test.time.wYear);
    EXPECT_EQ(time.wMonth, test.time.wMonth);
    EXPECT_EQ(time.wDay, test.time.wDay);
    EXPECT_EQ(time.wDayOfWeek, test.dayOfWeek);
    EXPECT_EQ(time.wHour, test.time.wHour);
    EXPECT_EQ(time.wMinute, test.time.wMinute);
    EXPECT_EQ(time.wSecond, test.time.wSecond);
    EXPECT_EQ(time.wMilliseconds, test.time.wMilliseconds);
    FILETIME back;
    ASSERT_TRUE(SystemTimeToFileTime(&test.time, &back));
    EXPECT_EQ(TicksOf(back), test.ticks);
  }
  for (const SYSTEMTIME& invalid :
       {MakeSystemTime(2000, 13, 1, 0, 0, 0, 0), MakeSystemTime(1600, 12, 31, 0, 0, 0, 0),
        MakeSystemTime(2000, 1, 1, 24, 0, 0, 0)}) {
    FILETIME ignored;
    EXPECT_FALSE(SystemTimeToFileTime(&invalid, &ignored));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  }
}

TEST(FileTimeConversionTest, ADayThatTheMonthDoesNotHaveIsNoTime) {
  ZZ_SKIP_UNDER_WINE("Wine converts 29 February 2001");
  const SYSTEMTIME invalid = MakeSystemTime(2001, 2, 29, 0, 0, 0, 0);
  FILETIME ignored;
  EXPECT_FALSE(SystemTimeToFileTime(&invalid, &ignored));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}

}  // namespace
