// Sections of the paging file: creating and opening by name, views and their bounds, what VirtualQuery
// tells of a view, and the data shared with another process.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/platform/KernelObjectTestSupport.h"
#include "tests/support/WineDifferences.h"

namespace {

using SectionTest = KernelObjectTest;

HANDLE CreateSection(const char* name, DWORD size, DWORD protection = PAGE_READWRITE) {
  return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, protection, 0, size, name);
}

uint32_t WordAt(const void* view, size_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, static_cast<const BYTE*>(view) + offset, sizeof(word));
  return word;
}

TEST_F(SectionTest, ANewSectionReadsAsZerosAndAnExistingNameOpensItWithItsOwnSize) {
  const HANDLE section = CreateSection("Local\\Zeros", 5000);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  auto* view = static_cast<BYTE*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::count(view, view + 5000, 0), 5000);
  view[4999] = 7;
  const HANDLE again = CreateSection("Local\\Zeros", 100);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  auto* other = static_cast<BYTE*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other[4999], 7);
  UnmapViewOfFile(other);
  UnmapViewOfFile(view);
  CloseHandle(again);
  CloseHandle(section);
}

TEST_F(SectionTest, AViewStaysWithinItsSection) {
  const HANDLE section = CreateSection("Bounded", 0x20000);
  struct Row {
    DWORD offset;
    SIZE_T bytes;
    DWORD error;  // 0: the view is mapped
  };
  const Row rows[] = {
      {0, 0x20000, 0},        {0x10000, 0, 0}, {0x10000, 0x10000, 0}, {0, 0x20001, ERROR_ACCESS_DENIED},
      {0x10000, 0x10001, ERROR_ACCESS_DENIED}, {0x1000, 0, ERROR_MAPPED_ALIGNMENT},
      // An offset at or beyond the end leaves nothing to map.
      {0x20000, 0, ERROR_INVALID_PARAMETER},   {0x30000, 0, ERROR_INVALID_PARAMETER}, {0x20000, 16, ERROR_INVALID_PARAMETER},
  };
  for (const Row& row : rows) {
    void* view = MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, row.offset, row.bytes);
    EXPECT_EQ(view == nullptr ? GetLastError() : 0u, row.error) << row.offset << " " << row.bytes;
    if (view != nullptr) UnmapViewOfFile(view);
  }
  CloseHandle(section);
}

TEST_F(SectionTest, VirtualQueryTellsTheWholePagesOfAView) {
  const HANDLE section = CreateSection("Queried", 3088);
  auto* view = static_cast<BYTE*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const SIZE_T page = system.dwPageSize;
  MEMORY_BASIC_INFORMATION info{};
  ASSERT_EQ(VirtualQuery(view + 100, &info, sizeof(info)), sizeof(info));
  EXPECT_EQ(info.BaseAddress, view);
  EXPECT_EQ(info.AllocationBase, view);
  EXPECT_EQ(info.RegionSize, page);
  EXPECT_EQ(info.State, static_cast<DWORD>(MEM_COMMIT));
  EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READWRITE));
  EXPECT_EQ(info.Type, static_cast<DWORD>(MEM_MAPPED));
  EXPECT_EQ(VirtualQuery(view, &info, sizeof(info) - 1), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_LENGTH));
#if ZZ_POSIX_MAPPING
  // The layer's own limit: it describes views alone, where Windows describes every address.
  EXPECT_EQ(VirtualQuery(view + page, &info, sizeof(info)), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
#endif
  EXPECT_TRUE(UnmapViewOfFile(view));
  CloseHandle(section);
}

TEST_F(SectionTest, AViewIsUnmappedByItsBaseAddress) {
  ZZ_SKIP_UNDER_WINE("Wine unmaps the view of any address inside it; Windows documents the base address");
  const HANDLE section = CreateSection("Unmapped", 64);
  auto* view = static_cast<BYTE*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(UnmapViewOfFile(view + 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  CloseHandle(section);
}

// A view keeps the data of its section, not its name, which goes with the last handle, as on Windows.
TEST_F(SectionTest, AViewKeepsItsDataButNotItsNameAfterTheLastHandleCloses) {
  const HANDLE section = CreateSection("Viewed", 64);
  auto* view = static_cast<BYTE*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  view[0] = 7;
  CloseHandle(section);
  EXPECT_EQ(view[0], 7);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "Viewed"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
#if ZZ_POSIX_MAPPING
  EXPECT_TRUE(ObjectFiles("Session-" + std::to_string(CurrentSession())).empty());
#endif
  const HANDLE fresh = CreateSection("Viewed", 64);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  auto* other = static_cast<BYTE*>(MapViewOfFile(fresh, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other[0], 0);
  other[0] = 9;
  EXPECT_EQ(view[0], 7);
  UnmapViewOfFile(other);
  UnmapViewOfFile(view);
  CloseHandle(fresh);
}

// Another process's view keeps the data it shares, not the name.
TEST_F(SectionTest, AnotherProcessWithAViewAloneHoldsNoName) {
  ObjectHolder holder;
  ASSERT_EQ(holder.Ask("section Global\\Left 64"), "ok 0");
  ASSERT_EQ(holder.Ask("write 0 42"), "ok");
  ASSERT_EQ(holder.Ask("close-handles"), "ok");
  EXPECT_EQ(holder.Ask("read 0"), "42");
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "Global\\Left"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(SectionTest, ASecondProcessSharesTheData) {
  const HANDLE section = CreateSection("Global\\Shared", 64);
  auto* view = static_cast<BYTE*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  const uint32_t word = 0x12345678;
  std::memcpy(view + 8, &word, sizeof(word));
  ObjectHolder holder;
  ASSERT_EQ(holder.Ask("open-section Global\\Shared"), "ok 0");
  EXPECT_EQ(holder.Ask("read 8"), std::to_string(word));
  EXPECT_EQ(holder.Ask("write 60 4242"), "ok");
  EXPECT_EQ(WordAt(view, 60), 4242u);
  EXPECT_EQ(holder.Ask("section Global\\Shared 8"), "ok 183");
  UnmapViewOfFile(view);
  CloseHandle(section);
}

TEST_F(SectionTest, ASectionOfThePagingFileHasASizeAndAProtectionToMap) {
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "Refused"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
#if ZZ_POSIX_MAPPING
  // The layer's own limits: sections of the paging file alone (a null handle is no file either), and only
  // the protections the plug-in uses.
  struct Row {
    HANDLE file;
    DWORD protection;
  };
  const Row rows[] = {
      {nullptr, PAGE_READWRITE},
      {INVALID_HANDLE_VALUE, PAGE_EXECUTE_READWRITE},
      {INVALID_HANDLE_VALUE, PAGE_WRITECOPY},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CreateFileMappingA(row.file, nullptr, row.protection, 0, 16, "Refused"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
#endif
  const HANDLE readOnly = CreateSection("ReadOnly", 16, PAGE_READONLY | SEC_COMMIT);
  ASSERT_NE(readOnly, nullptr);
  EXPECT_EQ(MapViewOfFile(readOnly, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  void* view = MapViewOfFile(readOnly, FILE_MAP_READ, 0, 0, 0);
  EXPECT_NE(view, nullptr);
  UnmapViewOfFile(view);
  CloseHandle(readOnly);
  // A handle opened for reading maps for reading only, also of a section that may be written.
  const HANDLE writable = CreateSection("Writable", 16);
  const HANDLE reader = OpenFileMappingA(FILE_MAP_READ, FALSE, "Writable");
  EXPECT_EQ(MapViewOfFile(reader, FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(reader);
  CloseHandle(writable);
}

TEST_F(SectionTest, ASectionThatCannotBeCommittedIsNotCreated) {
  ZZ_SKIP_UNDER_WINE("Wine answers 8 (ERROR_NOT_ENOUGH_MEMORY) for a section of 4 EiB");
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0x40000000, 0, "Huge"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_COMMITMENT_LIMIT));
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "Huge"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
