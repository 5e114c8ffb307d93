#include "core/files/GFileSystem.h"
#include "tests/support/ExceptionTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/time.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "core/errors/GException.h"
#include "core/files/GFileSystemIterator.h"
#include "core/files/GFileTypes.h"
#include "core/files/GSpecialFolders.h"
#include "tests/support/DigitPattern.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/TempFolderFixture.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WineDifferences.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const GString& text) { return Utf8Of(text); }
std::string Text(const GPathName& path) { return Text(path.GetPathString()); }


using GFileSystemTest = TempFolderTest;

#if ZZ_POSIX_MAPPING
TEST_F(GFileSystemTest, SpecialFoldersComeFromTheEnvironmentAndTheModule) {
  EXPECT_EQ(Text(GPathName(kSpecialFolderTemporary)), Text(Path("tmp")));
  EXPECT_FALSE(fs::exists(Posix("config")));
  EXPECT_EQ(Text(GPathName(kSpecialFolderRoamingAppData)), Text(Path("config")));
  EXPECT_TRUE(fs::is_directory(Posix("config")));  // created by the request
  EXPECT_EQ(Text(GPathName(kSpecialFolderUserAppData)), Text(Path("config")));
  EXPECT_EQ(Text(GPathName(kSpecialFolderUserPrefs)), Text(Path("config/Talvaro Prefs Folder")));
  EXPECT_EQ(Text(GPathName(kSpecialFolderUserTalvaro)), Text(Path("config/Talvaro")));

  const std::string executable = fs::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(Text(GPathName(kSpecialFolderModuleFile)), "Z:" + executable);
  EXPECT_EQ(Text(GPathName(kSpecialFolderHostFile)), "Z:" + executable);
  const GPathName resources(("Z:" + fs::path(executable).parent_path().string() + "/Resources").c_str());
  EXPECT_EQ(GPathName(kSpecialFolderResources), resources);
  const struct {
    int32_t id;
    const char* child;
  } children[] = {{7, "CMap"}, {21, "FontMetrics"}, {22, "Lng"}, {23, "ICC"}, {52, "xml"}, {54, "Artwork"}};
  for (const auto& c : children) EXPECT_EQ(GPathName(c.id), GPathName(resources, GPathName(c.child))) << c.id;

  const GPathName commonPrefs(kSpecialFolderCommonPrefs);
  EXPECT_EQ(commonPrefs,
            GPathName(GPathName(kSpecialFolderCommonAppData), GPathName("Talvaro Prefs Folder")));
  for (int32_t id : {kSpecialFolderSystem, kSpecialFolderWindows})
    EXPECT_TRUE(GPathName(id).IsAbsolute()) << id;
  for (int32_t id : {0, 1, 36, 99, -9}) EXPECT_TRUE(GPathName(id).IsEmpty()) << id;
}
#endif

#if ZZ_POSIX_MAPPING
TEST_F(GFileSystemTest, SetSpecialFolderReplacesComputedAndSetEntriesUntilShutDown) {
  const GPathName computed(kSpecialFolderStrings);
  SetSpecialFolder(kSpecialFolderStrings, Path("strings"));
  EXPECT_EQ(GPathName(kSpecialFolderStrings), Path("strings"));
  SetSpecialFolder(kSpecialFolderPluginPrefs, Path("prefs"));
  EXPECT_EQ(GPathName(kSpecialFolderPluginPrefs), Path("prefs"));

  // The folder of an id is fixed once asked for, even when the environment changes.
  const GPathName askedFor(kSpecialFolderTemporary);
  fs::create_directories(Posix("other"));
  setenv("TMPDIR", Posix("other").c_str(), 1);
  EXPECT_EQ(GPathName(kSpecialFolderTemporary), Path("tmp"));

  GTerminateFramework();
  ASSERT_TRUE(GInitializeFramework());
  EXPECT_EQ(GPathName(kSpecialFolderStrings), computed);
  EXPECT_EQ(GPathName(kSpecialFolderTemporary), Path("other"));
}
#endif

TEST_F(GFileSystemTest, KindTestsFollowShortcutsOneStep) {
  ZZ_SKIP_UNDER_WINE("a shortcut to a missing target cannot be made (IShellLinkW::SetPath fails)");
  WriteFile("file");
  WriteFile("plain.lnk");  // a file named like a shortcut that the shell does not take for one
  fs::create_directories(Posix("folder"));
  CreateAlias(Path("file"), Path("file.lnk"));
  CreateAlias(Path("folder"), Path("folder.lnk"));
  CreateAlias(Path("missing"), Path("dangling.lnk"));
  CreateAlias(Path("loop2.lnk"), Path("loop1.lnk"));
  CreateAlias(Path("loop1.lnk"), Path("loop2.lnk"));

  const struct {
    const char* name;
    bool file;
    bool folder;
    bool alias;
  } cases[] = {
      {"file", true, false, false},           {"folder", false, true, false},
      {"file.lnk", true, false, true},        {"folder.lnk", false, true, true},
      {"dangling.lnk", true, false, true},    {"loop1.lnk", true, false, true},
      {"plain.lnk", true, false, false},      {"missing", false, false, false},
      {"missing/below", false, false, false},
  };
  for (const auto& c : cases) {
      EXPECT_EQ(IsFile(Path(c.name)), c.file) << c.name;
    EXPECT_EQ(IsFolder(Path(c.name)), c.folder) << c.name;
    EXPECT_EQ(IsAlias(Path(c.name)), c.alias) << c.name;
    EXPECT_EQ(IsFileNoThrow(Path(c.name)), c.file) << c.name;
    EXPECT_EQ(IsFolderNoThrow(Path(c.name)), c.folder) << c.name;
  }
  EXPECT_EQ(ResolveAlias(Path("folder.lnk")), Path("folder"));
  EXPECT_NE(ErrorCodeOf([this] { ResolveAlias(Path("plain.lnk")); }), 0);

  EXPECT_EQ(ErrorCodeOf([] { IsFile(GPathName("relative/file")); }), kErrorInvalidPath);
  EXPECT_EQ(ErrorCodeOf([] { IsFolder(GPathName("/rooted")); }), kErrorInvalidPath);
  EXPECT_FALSE(IsFileNoThrow(GPathName("relative/file")));
  EXPECT_FALSE(IsFolderNoThrow(GPathName()));
}

TEST_F(GFileSystemTest, AttributesAreReadAndSet) {
  WriteFile("file");
  WriteFile(".hidden");
  EXPECT_FALSE(IsHidden(Path("file")));
  EXPECT_TRUE(IsHidden(Path(".hidden")));

  SetAttribute(Path("file"), kAttributeReadOnly, true, false);
  EXPECT_TRUE(HasAttribute(Path("file"), kAttributeReadOnly, false));
  EXPECT_EQ(fs::status(Posix("file")).permissions() & fs::perms::owner_write, fs::perms::none);
  SetAttribute(Path("file"), kAttributeReadOnly, false, false);
  EXPECT_FALSE(HasAttribute(Path("file"), kAttributeReadOnly | kAttributeHidden, false));

  CreateAlias(Path(".hidden"), Path("link.lnk"));
  EXPECT_TRUE(HasAttribute(Path("link.lnk"), kAttributeHidden, true));
  EXPECT_FALSE(HasAttribute(Path("link.lnk"), kAttributeHidden, false));
  EXPECT_EQ(ErrorCodeOf([this] { HasAttribute(Path("missing"), kAttributeHidden, false); }), kErrorSystem);
}

TEST_F(GFileSystemTest, CreateFolderAndCreateFileAnswerWhetherTheyCreated) {
  EXPECT_TRUE(CreateFolder(Path("a/b/c")));
  EXPECT_TRUE(fs::is_directory(Posix("a/b/c")));
  EXPECT_FALSE(CreateFolder(Path("a/b/c")));
  EXPECT_FALSE(CreateFolder(Path("")));

  EXPECT_TRUE(CreateFile(Path("x/y/new.txt")));
  EXPECT_TRUE(fs::is_regular_file(Posix("x/y/new.txt")));
  EXPECT_EQ(fs::file_size(Posix("x/y/new.txt")), 0u);
  WriteFile("kept", "old");
  EXPECT_FALSE(CreateFile(Path("kept")));
  EXPECT_EQ(ReadFile("kept"), "old");

  GPathName typed = Path("typed");
  EXPECT_TRUE(CreateFileOfType(typed, kFileTypeLock, true));
  EXPECT_EQ(typed, Path("typed.lock"));
  GPathName untyped = Path("untyped.txt");
  EXPECT_TRUE(CreateFileOfType(untyped, kFileTypeLock, false));
  EXPECT_EQ(untyped, Path("untyped.txt"));

  // A network server or share cannot be created; other drives do not exist.
  EXPECT_FALSE(CreateFolder(GPathName("//server/share")));
  EXPECT_EQ(ErrorCodeOf([] { CreateFolder(GPathName("Q:/folder")); }), kErrorInvalidPath);
  EXPECT_EQ(ErrorCodeOf([] { CreateFolder(GPathName("relative")); }), kErrorInvalidPath);
}

TEST_F(GFileSystemTest, UniqueNamesReplaceThePlaceholderWithDigits) {
  const struct {
    const char* name;
    bool file;
    const char* pattern;
  } cases[] = {
      {"job_XXX.tmp", true, "job_###.tmp"},
      {"job.tmp", true, "job#####.tmp"},
      {"aXXbX.txt", true, "a##bX.txt"},
      {"A_XX_XXXX", true, "A_##_XXXX"},
      {"XXXXX", false, "#####"},
      {"dir", false, "dir#####"},
  };
  for (const auto& c : cases) {
    std::set<std::string> names;
    for (int round = 0; round < 2; ++round) {
      GPathName path = Path(std::string("unique/") + c.name);
      c.file ? CreateUniqueFile(path) : CreateUniqueFolder(path);
      const std::string name = Text(path.GetName());
      EXPECT_TRUE(MatchesDigitPattern(name, c.pattern)) << name;
      EXPECT_EQ(path.GetParent(), Path("unique"));
      EXPECT_TRUE(c.file ? fs::is_regular_file(Posix("unique/" + name))
                         : fs::is_directory(Posix("unique/" + name)));
      names.insert(name);
    }
    EXPECT_EQ(names.size(), 2u) << c.name;
  }
}

TEST_F(GFileSystemTest, UniqueNamesGiveUpWhenEveryNameIsTaken) {
  for (int digit = 0; digit < 10; ++digit) WriteFile("full/f_" + std::to_string(digit));
  GPathName path = Path("full/f_X");
  EXPECT_EQ(ErrorCodeOf([&] { CreateUniqueFile(path); }), kErrorUniqueItemNotCreated);
  EXPECT_TRUE(path.IsEmpty());

  // A folder of a taken name is no file: the attempt fails and the next name is tried.
  fs::remove(Posix("full/f_7"));
  fs::remove(Posix("full/f_3"));
  fs::create_directories(Posix("full/f_3"));
  GPathName again = Path("full/f_X");
  CreateUniqueFile(again);
  EXPECT_EQ(again, Path("full/f_7"));

  // Below a file no name can be created at all.
  GPathName belowFile = Path("full/f_0/job.tmp");
  EXPECT_EQ(ErrorCodeOf([&] { CreateUniqueFolder(belowFile); }), kErrorUniqueItemNotCreated);
  EXPECT_TRUE(belowFile.IsEmpty());
}

TEST_F(GFileSystemTest, CopyFileCopiesContentAndReportsBothPaths) {
  WriteFile("source", "data");
  CopyFile(Path("source"), Path("new/folder/copy"), false, false);
  EXPECT_EQ(ReadFile("new/folder/copy"), "data");

  WriteFile("source", "newer");
  try {
    CopyFile(Path("source"), Path("new/folder/copy"), false, false);
    FAIL() << "copied over an existing file";
  } catch (const PWin32SystemException& e) {
    EXPECT_EQ(e.GetSystemErrorCode(), static_cast<uint32_t>(ERROR_FILE_EXISTS));
    const std::string text = Text(e.GetFullDescription().Resolve());
    EXPECT_EQ(text.rfind("Copying " + Text(Path("source")) + " to " + Text(Path("new/folder/copy")), 0), 0u)
        << text;
  }
  CopyFile(Path("source"), Path("new/folder/copy"), true, false);
  EXPECT_EQ(ReadFile("new/folder/copy"), "newer");
  EXPECT_EQ(ErrorCodeOf([this] { CopyFile(GPathName("source"), Path("x"), true, false); }),
            kErrorInvalidPath);
}

TEST_F(GFileSystemTest, CopyFileOfAShortcutMakesAShortcut) {
  WriteFile("target", "data");
  CreateAlias(Path("target"), Path("a.lnk"));

  CopyFile(Path("a.lnk"), Path("t/b"), false, false);
  EXPECT_FALSE(Exists("t/b"));
  EXPECT_TRUE(IsAlias(Path("t/b.lnk")));
  EXPECT_EQ(ResolveAlias(Path("t/b.lnk")), Path("a.lnk"));
  EXPECT_EQ(ErrorCodeOf([this] { CopyFile(Path("a.lnk"), Path("t/b"), false, false); }), kErrorAlreadyExists);
  CopyFile(Path("a.lnk"), Path("t/b.LNK"), true, false);
  EXPECT_TRUE(IsAlias(Path("t/b.LNK")));

  // Resolving copies the target's content; a shortcut destination is replaced by its target.
  CopyFile(Path("a.lnk"), Path("t/plain"), false, true);
  EXPECT_FALSE(IsAlias(Path("t/plain")));
  EXPECT_EQ(ReadFile("t/plain"), "data");
  WriteFile("other", "other");
  CreateAlias(Path("other"), Path("to-other.lnk"));
  CopyFile(Path("target"), Path("to-other.lnk"), true, true);
  EXPECT_EQ(ReadFile("other"), "data");
  EXPECT_TRUE(IsAlias(Path("to-other.lnk")));
}

TEST_F(GFileSystemTest, DeleteFileRemovesFilesAndShortcutsButNoFolderBehindAShortcut) {
  WriteFile("read-only");
  fs::permissions(Posix("read-only"), fs::perms::owner_read);
  EXPECT_TRUE(DeleteFile(Path("read-only")));
  EXPECT_FALSE(Exists("read-only"));
  EXPECT_FALSE(DeleteFile(Path("read-only")));
  EXPECT_FALSE(DeleteFileNoThrow(GPathName("relative")));

  WriteFile("target");
  CreateAlias(Path("target"), Path("file.lnk"));
  EXPECT_TRUE(DeleteFile(Path("file.lnk")));
  EXPECT_FALSE(Exists("file.lnk"));
  EXPECT_TRUE(Exists("target"));

  WriteFile("folder/inside");
  CreateAlias(Path("folder"), Path("folder.lnk"));
  EXPECT_FALSE(DeleteFile(Path("folder.lnk")));
  EXPECT_TRUE(Exists("folder.lnk"));
  EXPECT_TRUE(Exists("folder/inside"));

  EXPECT_EQ(ErrorCodeOf([this] { DeleteFile(Path("folder")); }), kErrorSystem);
  EXPECT_FALSE(DeleteFileNoThrow(Path("folder")));
}

TEST_F(GFileSystemTest, DeleteFolderRemovesEmptyFoldersAndShortcutsOnly) {
  WriteFile("full/file");
  EXPECT_EQ(ErrorCodeOf([this] { DeleteFolder(Path("full")); }), kErrorSystem);
  CreateAlias(Path("full"), Path("full.lnk"));
  EXPECT_TRUE(DeleteFolder(Path("full.lnk")));
  EXPECT_FALSE(Exists("full.lnk"));
  EXPECT_TRUE(Exists("full/file"));

  fs::create_directories(Posix("empty"));
  fs::permissions(Posix("empty"), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(DeleteFolder(Path("empty")));
  EXPECT_FALSE(Exists("empty"));
  EXPECT_FALSE(DeleteFolder(Path("empty")));
}

TEST_F(GFileSystemTest, DeleteFolderTreeRemovesHiddenFilesAndLeavesShortcutTargetsAlone) {
  WriteFile("tree/.hidden");
  WriteFile("tree/.DS_Store");
  WriteFile("tree/sub/deeper/file");
  WriteFile("tree/sub/.DS_Store");
  WriteFile("tree/read-only");
  fs::permissions(Posix("tree/read-only"), fs::perms::owner_read);
  WriteFile("outside/keep");
  CreateAlias(Path("outside"), Path("tree/outside.lnk"));
  CreateAlias(Path("outside/keep"), Path("tree/sub/keep.lnk"));

  EXPECT_TRUE(DeleteFolderTree(Path("tree"), static_cast<uint32_t>(kEntryAll), 10));
  EXPECT_FALSE(Exists("tree"));
  EXPECT_TRUE(Exists("outside/keep"));
}

TEST_F(GFileSystemTest, DeleteFolderTreeKeepsWhatIsNotSelected) {
  WriteFile("tree/.hidden");
  WriteFile("tree/.DS_Store");
  WriteFile("tree/file");
  fs::create_directories(Posix("tree/sub"));

  // Without option 8 the hidden file stays, and so does the folder; ".DS_Store" always goes.
  EXPECT_FALSE(DeleteFolderTree(Path("tree"), static_cast<uint32_t>(kEntryAll), 2));
  EXPECT_TRUE(Exists("tree/.hidden"));
  EXPECT_FALSE(Exists("tree/.DS_Store"));
  EXPECT_FALSE(Exists("tree/file"));
  EXPECT_FALSE(Exists("tree/sub"));

  WriteFile("files/a");
  fs::create_directories(Posix("files/sub"));
  EXPECT_FALSE(DeleteFolderTree(Path("files"), kEntryFiles, 10));
  EXPECT_FALSE(Exists("files/a"));
  EXPECT_TRUE(Exists("files/sub"));

  EXPECT_FALSE(DeleteFolderTree(GPathName("relative"), static_cast<uint32_t>(kEntryAll), 10));
  EXPECT_FALSE(DeleteFolderTree(Path("missing"), static_cast<uint32_t>(kEntryAll), 10));
}

#if ZZ_POSIX_MAPPING
TEST_F(GFileSystemTest, DeleteFolderTreeNeverLeavesTheTreeThroughOddNames) {
  // Names that Windows cannot have but POSIX can would name another file in the internal notation.
  WriteFile("tree/...");
  WriteFile("tree/back\\..\\..");
  WriteFile("tree/trailing. ");
  WriteFile("sibling");
  EXPECT_FALSE(DeleteFolderTree(Path("tree"), static_cast<uint32_t>(kEntryAll), 10));
  EXPECT_TRUE(Exists("sibling"));
  EXPECT_TRUE(Exists("tree/..."));
}
#endif

#if ZZ_POSIX_MAPPING
TEST_F(GFileSystemTest, DeleteFolderTreeRemovesLinksButNeverWhatTheyPointTo) {
  WriteFile("outside/keep", "outside");
  WriteFile("outside/sub/deep", "deep");
  WriteFile("outside/locked", "locked");
  fs::permissions(Posix("outside/locked"), fs::perms::owner_read);
  WriteFile("tree/own");
  WriteFile("tree/sub/file");
  fs::create_directory_symlink(Posix("outside"), Posix("tree/out"));
  fs::create_directory_symlink(Posix("outside/sub"), Posix("tree/sub/.hidden-out"));
  fs::create_symlink(Posix("outside/keep"), Posix("tree/sub/keep"));
  fs::create_symlink(Posix("outside/locked"), Posix("tree/locked"));
  fs::create_symlink(Posix("missing"), Posix("tree/dangling"));
  fs::create_directory_symlink(Posix("outside"), Posix("linked-tree"));

  EXPECT_TRUE(DeleteFolderTree(Path("tree"), static_cast<uint32_t>(kEntryAll), 10));
  EXPECT_FALSE(Exists("tree"));
  // A tree that is itself a link loses the link only.
  EXPECT_TRUE(DeleteFolderTree(Path("linked-tree"), static_cast<uint32_t>(kEntryAll), 10));
  EXPECT_FALSE(Exists("linked-tree"));

  EXPECT_EQ(ReadFile("outside/keep"), "outside");
  EXPECT_EQ(ReadFile("outside/sub/deep"), "deep");
  EXPECT_EQ(ReadFile("outside/locked"), "locked");
  EXPECT_EQ(fs::status(Posix("outside/locked")).permissions(), fs::perms::owner_read);
}
#endif

#if ZZ_POSIX_MAPPING
TEST_F(GFileSystemTest, WalksThroughLinksBackUpTheTreeEnd) {
  WriteFile("loop/sub/file");
  for (const char* link : {"up1", "up2", "up3"}) {
    fs::create_directory_symlink("..", Posix(std::string("loop/sub/") + link));
  }
  std::set<std::string> found;
  {
    const Watchdog watchdog("the walk of a folder with links to \"..\"", std::chrono::seconds(60));
    for (GFileSystemIterator it(Path("loop"), kEntryAll, kIterateSubFolders);
         it != GFileSystemIterator::End(); ++it) {
      found.insert(Text(it->MakeRelativeTo(Path("loop")).GetPathString()));
    }
  }
  // The links are reported as the folders they stand for, but nothing is reached through them.
  EXPECT_EQ(found, (std::set<std::string>{"sub", "sub/file", "sub/up1", "sub/up2", "sub/up3"}));
  {
    const Watchdog watchdog("the tree delete of a folder with links to \"..\"", std::chrono::seconds(60));
    EXPECT_TRUE(DeleteFolderTree(Path("loop"), static_cast<uint32_t>(kEntryAll), 10));
  }
  EXPECT_FALSE(Exists("loop"));
}
#endif

#if ZZ_POSIX_MAPPING
TEST_F(GFileSystemTest, IteratorReportsTheSelectedKindsOfOneFolder) {
  WriteFile("folder/file.txt");
  WriteFile("folder/.hidden");
  WriteFile("folder/sub/nested");
  CreateAlias(Path("folder/file.txt"), Path("folder/link.lnk"));
  WriteFile("outside/secret");
  fs::create_directory_symlink(Posix("outside"), Posix("folder/out"));

  const auto names = [this](int32_t kinds, int32_t options) {
    std::set<std::string> found;
    for (GFileSystemIterator it(Path("folder"), kinds, options); it != GFileSystemIterator::End(); ++it) {
      found.insert(Text(it->MakeRelativeTo(Path("folder")).GetPathString()));
    }
    return found;
  };
  using Names = std::set<std::string>;
  EXPECT_EQ(names(kEntryAll, 0), (Names{"file.txt", ".hidden", "sub", "link.lnk", "out"}));
  EXPECT_EQ(names(kEntryFiles, 0), (Names{"file.txt"}));
  EXPECT_EQ(names(kEntryFiles | kEntryHidden, 0), (Names{"file.txt", ".hidden"}));
  EXPECT_EQ(names(kEntryFolders | kEntryAliases, 0), (Names{"sub", "link.lnk", "out"}));
  // The descent never goes through a shortcut or a link ("out" leads out of the folder).
  EXPECT_EQ(names(kEntryFiles, kIterateSubFolders), (Names{"file.txt", "sub/nested"}));
  EXPECT_EQ(names(kEntryAll, kIterateSubFolders),
            (Names{"file.txt", ".hidden", "sub", "sub/nested", "link.lnk", "out"}));

  CreateAlias(Path("folder"), Path("folder.lnk"));
  std::set<std::string> throughShortcut;
  for (GFileSystemIterator it(Path("folder.lnk"), kEntryFiles, 0); it != GFileSystemIterator::End(); ++it) {
    throughShortcut.insert(Text(*it));
  }
  EXPECT_EQ(throughShortcut, (Names{Text(Path("folder/file.txt"))}));

  EXPECT_TRUE(GFileSystemIterator(Path("missing"), kEntryAll, 0) == GFileSystemIterator::End());
  EXPECT_TRUE(GFileSystemIterator(GPathName("relative"), kEntryAll, 0) == GFileSystemIterator::End());
}
#endif

#if ZZ_POSIX_MAPPING
TEST_F(GFileSystemTest, FileTimesComeFromTheDirectoryEntry) {
  WriteFile("dated");
  const timeval times[2] = {{1700000000, 0}, {1700000000, 0}};  // 2023-11-14 22:13:20 UTC
  ASSERT_EQ(utimes(Posix("dated").c_str(), times), 0);
  const GDateTime modified = GetModificationTime(Path("dated"));
  EXPECT_EQ(modified.year, 2023);
  EXPECT_EQ(modified.month, 11);
  EXPECT_EQ(modified.day, 14);
  EXPECT_EQ(modified.hour, 22);
  EXPECT_EQ(modified.minute, 13);
  EXPECT_EQ(modified.second, 20);
  EXPECT_GE(GetCreationTime(Path("dated")).year, 1970);
  EXPECT_EQ(ErrorCodeOf([this] { GetModificationTime(Path("missing")); }), kErrorSystem);
}
#endif

TEST_F(GFileSystemTest, CurrentFolderIsTheProcesssWorkingFolder) {
  const fs::path previous = fs::current_path();
  fs::create_directories(Posix("work"));
  fs::current_path(Posix("work"));
  EXPECT_EQ(GetCurrentFolder(), Path("work"));
  fs::current_path(previous);
}

}  // namespace
