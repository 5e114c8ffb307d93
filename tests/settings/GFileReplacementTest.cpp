// Replacing a file that another program holds open for a moment, as programs hold a file while they read it:
// Windows refuses to replace an open file, so the replacement waits for the program to let go.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/text/GWideText.h"
#include "platform/WinAPI.h"
#include "settings/GFileReplacement.h"
#include "tests/support/TempFolderFixture.h"

namespace {

using GFileReplacementTest = TempFolderTest;

// Whether a replacement of a file in folder is under way: its new file is there.
bool ReplacementStarted(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("~_", 0) == 0) return true;
  }
  return false;
}

TEST_F(GFileReplacementTest, AReplacementWaitsForAReaderThatLetsGo) {
  WriteFile("prefs/file.pref", "old");
  const std::u16string platform = GToWide(Path("prefs/file.pref").GetPlatformText());
  const HANDLE reader = CreateFileW(WinText(platform.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // The reader lets go a while after the replacement has begun, when its first move has found the file open
  // (the replacement waits about a second for it).
  std::thread readerEnds([this, reader] {
    while (!ReplacementStarted(Posix("prefs"))) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    CloseHandle(reader);
  });
  EXPECT_NO_THROW(ReplaceFileContent(Path("prefs/file.pref"), GBuffer("new")));
  readerEnds.join();
  EXPECT_EQ(ReadFile("prefs/file.pref"), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Posix("prefs")),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
