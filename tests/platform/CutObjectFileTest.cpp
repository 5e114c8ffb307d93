// The files of kernel objects cut short by another process (truncate), which a Windows section or mutex
// never is: no process that maps the object dies, what was cut reads as zeros in every process, and the
// object works on with its size and its header.
#include <pthread.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/platform/KernelObjectTestSupport.h"

namespace {

constexpr DWORD kSectionBytes = 0x3000;

uint32_t WordAt(const BYTE* view, size_t offset) {
  uint32_t word = 0;
  std::memcpy(&word, view + offset, sizeof(word));
  return word;
}

void SetWordAt(BYTE* view, size_t offset, uint32_t word) { std::memcpy(view + offset, &word, sizeof(word)); }

class CutObjectFileTest : public KernelObjectTest {
 protected:
  std::string GlobalFile(const std::string& name) const { return PosixPath("objects/Global/" + name); }

  // What another process does to the file: cuts it to a size.
  static void Cut(const std::string& file, off_t bytes) { ASSERT_EQ(truncate(file.c_str(), bytes), 0) << file; }

  // A section of kSectionBytes in Global, mapped, with the word 7 at the start of each of its pages.
  BYTE* MapSection(const char* name, HANDLE& section) const {
    section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSectionBytes,
                                 ("Global\\" + std::string(name)).c_str());
    auto* view = static_cast<BYTE*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (view == nullptr) return nullptr;
    for (size_t page = 0; page < kSectionBytes; page += Page()) SetWordAt(view, page, 7);
    return view;
  }

  static size_t Page() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }
};

TEST_F(CutObjectFileTest, ASectionCutShortReadsAsZerosInEveryProcessThatMapsIt) {
  // Cuts to nothing, to the header alone and into the data, each one first met by the other process and
  // then by this one.
  struct Row {
    const char* name;
    size_t dataKept;  // the bytes of data that survive the cut
    bool headerToo;
  };
  const Row rows[] = {{"Emptied", 0, true}, {"Headed", 0, false}, {"Halved", Page(), false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HANDLE section = nullptr;
    BYTE* view = MapSection(row.name, section);
    ASSERT_NE(view, nullptr);
    const std::string file = GlobalFile(row.name);
    const auto fileBytes = static_cast<off_t>(std::filesystem::file_size(file));
    const off_t dataOffset = fileBytes - kSectionBytes;
    const off_t cut = row.headerToo ? 0 : dataOffset + static_cast<off_t>(row.dataKept);
    ObjectHolder holder;
    ASSERT_EQ(holder.Ask("open-section Global\\" + std::string(row.name)), "ok 0");

    Cut(file, cut);
    const std::string lastPage = std::to_string(2 * Page());
    EXPECT_EQ(holder.Ask("read " + lastPage), "0");
    EXPECT_EQ(holder.Ask("read 0"), row.dataKept > 0 ? "7" : "0");
    EXPECT_EQ(WordAt(view, 2 * Page()), 0u);
    SetWordAt(view, 2 * Page() + 8, 5);
    EXPECT_EQ(holder.Ask("read " + std::to_string(2 * Page() + 8)), "5");

    Cut(file, cut);
    EXPECT_EQ(WordAt(view, 2 * Page() + 8), 0u);
    EXPECT_EQ(WordAt(view, 0), row.dataKept > 0 ? 7u : 0u);
    EXPECT_EQ(holder.Ask("write 8 9"), "ok");
    EXPECT_EQ(WordAt(view, 8), 9u);

    // Mended: its size and its header are back, so that it opens again.
    EXPECT_EQ(static_cast<off_t>(std::filesystem::file_size(file)), fileBytes);
    const HANDLE again = OpenFileMappingA(FILE_MAP_READ, FALSE, ("Global\\" + std::string(row.name)).c_str());
    EXPECT_NE(again, nullptr) << GetLastError();
    CloseHandle(again);
    EXPECT_EQ(holder.Ask("close"), "ok");
    UnmapViewOfFile(view);
    CloseHandle(section);
  }
}

TEST_F(CutObjectFileTest, AMutexCutShortIsANewUnlockedMutexForEveryProcess) {
  const HANDLE mutex = CreateMutexA(nullptr, FALSE, "Global\\CutMutex");
  ASSERT_NE(mutex, nullptr);
  ObjectHolder holder;
  ASSERT_EQ(holder.Ask("open-mutex Global\\CutMutex"), "ok 0");
  const std::string file = GlobalFile("CutMutex");
  const auto fileBytes = static_cast<off_t>(std::filesystem::file_size(file));
  for (const off_t cut : {off_t{0}, fileBytes - static_cast<off_t>(sizeof(pthread_mutex_t))}) {
    Cut(file, cut);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << cut;
    EXPECT_EQ(holder.Ask("open-mutex Global\\CutMutex"), "ok 0");  // its header is back
    EXPECT_TRUE(ReleaseMutex(mutex));
    Cut(file, cut);
    EXPECT_EQ(holder.Ask("wait"), "0");
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
    EXPECT_EQ(holder.Ask("release"), "ok 0");
  }
  CloseHandle(mutex);
}

TEST_F(CutObjectFileTest, AProcessThatCannotMendTheFileReadsZerosOfItsOwn) {
  HANDLE section = nullptr;
  BYTE* view = MapSection("Unmendable", section);
  ASSERT_NE(view, nullptr);
  const std::string file = GlobalFile("Unmendable");
  const auto fileBytes = static_cast<off_t>(std::filesystem::file_size(file));
  Cut(file, fileBytes - kSectionBytes + static_cast<off_t>(Page()));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file size limit keeps this process from giving the file its size back.
    const rlimit limit{1, 1};
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    if (WordAt(view, 0) != 7 || WordAt(view, 2 * Page()) != 0) _exit(3);
    SetWordAt(view, 2 * Page(), 11);
    _exit(WordAt(view, 2 * Page()) == 11 ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // What the child wrote stayed its own; this process mends the file.
  EXPECT_EQ(WordAt(view, 2 * Page()), 0u);
  EXPECT_EQ(WordAt(view, 0), 7u);
  EXPECT_EQ(static_cast<off_t>(std::filesystem::file_size(file)), fileBytes);
  UnmapViewOfFile(view);
  CloseHandle(section);
}

TEST_F(CutObjectFileTest, AFaultOutsideTheObjectsGoesToTheHandlerInstalledBefore) {
  HANDLE section = nullptr;
  BYTE* view = MapSection("Guarded", section);  // the guard is installed
  ASSERT_NE(view, nullptr);
  const std::string file = PosixPath("other-file");
  const int fd = open(file.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(Page())), 0);
  auto* mapping = static_cast<volatile BYTE*>(mmap(nullptr, Page(), PROT_READ, MAP_SHARED, fd, 0));
  ASSERT_NE(mapping, MAP_FAILED);
  ASSERT_EQ(ftruncate(fd, 0), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(30);  // a fault retried for ever ends by SIGALRM
    _exit(mapping[0] == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The default action ends the child by SIGBUS; a sanitizer's handler reports the fault and exits.
  if (WIFSIGNALED(status)) {
    EXPECT_EQ(WTERMSIG(status), SIGBUS);
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the fault was taken for the guard's";
  }
  munmap(const_cast<BYTE*>(mapping), Page());
  close(fd);
  UnmapViewOfFile(view);
  CloseHandle(section);
}

}  // namespace
