// The folders of the kernel objects' namespaces: a session's folder is its user's own, the root and "Global"
// are shared by every user as /tmp is, and a folder that another user could have put in place (a link, a
// folder others may write in, another user's session folder) is refused, never used.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/platform/KernelObjectTestSupport.h"

namespace {

namespace fs = std::filesystem;

class ObjectFolderTest : public KernelObjectTest {
 protected:
  std::string Objects(const std::string& entry = "") const {
    return PosixPath(entry.empty() ? "objects" : "objects/" + entry);
  }
  std::string OwnSession() const { return Objects("Session-" + std::to_string(CurrentSession())); }

  // The object root, made as the layer makes it.
  void MakeRoot() const {
    ASSERT_TRUE(fs::create_directory(Objects()));
    fs::permissions(Objects(), fs::perms(01777));
  }

  // Runs action in a child process that is the other user; whether it succeeded.
  static bool AsOtherUser(const std::function<bool()>& action) {
    const pid_t child = fork();
    if (child == 0) {
      const uid_t user = kObjectTestOtherUser;
      if (setgroups(0, nullptr) != 0 || setresgid(user, user, user) != 0 || setresuid(user, user, user) != 0) {
        _exit(2);
      }
      umask(0);
      _exit(action() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  static mode_t ModeOf(const std::string& path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status.st_mode & 07777;
  }

  // What creating and opening a mutex and a section of a name answer: 0 when all succeed, else the first
  // last error.
  static DWORD ErrorOfObjects(const std::string& name) {
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) return GetLastError();
    CloseHandle(mutex);
    const std::string sectionName = name + "Data";
    const HANDLE section =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, sectionName.c_str());
    if (section == nullptr) return GetLastError();
    CloseHandle(section);
    return ERROR_SUCCESS;
  }
};

TEST_F(ObjectFolderTest, AnotherUsersFolderInPlaceOfTheUsersSessionIsNeverUsed) {
  if (!MayBecomeAnotherUser()) GTEST_SKIP() << "only root may act as another user, who makes the folders";
  OpenToOtherUsers();
  const std::string session = OwnSession();
  const std::string trap = Objects("Trap");
  struct Row {
    const char* what;
    std::function<bool()> attack;  // as the other user
    std::string folder;            // where the objects would be
  };
  const Row rows[] = {
      {"a folder open to all", [&] { return mkdir(session.c_str(), 0777) == 0; }, session},
      {"a link to the other user's folder",
       [&] { return mkdir(trap.c_str(), 0777) == 0 && symlink(trap.c_str(), session.c_str()) == 0; }, trap},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(Objects());
    MakeRoot();
    ASSERT_TRUE(AsOtherUser(row.attack));
    EXPECT_EQ(ErrorOfObjects("Victim"), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ErrorOfObjects("Local\\Victim"), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Victim"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(fs::is_empty(row.folder));
    // The shared namespace is still the user's to use.
    EXPECT_EQ(ErrorOfObjects("Global\\Victim"), static_cast<DWORD>(ERROR_SUCCESS));
  }
}

TEST_F(ObjectFolderTest, ALinkOrAFolderThatOthersMayWriteInWithoutTheStickyBitIsRefused) {
  const auto folder = [](const std::string& path, fs::perms mode) {
    fs::create_directories(path);
    fs::permissions(path, mode);
  };
  const std::string elsewhere = PosixPath("elsewhere");
  struct Row {
    const char* what;
    std::function<void()> prepare;
    DWORD sessionError;     // for a name of the user's session
    DWORD globalError;      // for a name in Global
    std::string untouched;  // the folder that must stay empty
  };
  const Row rows[] = {
      {"the session a link to a folder of the user's own",
       [&] {
         MakeRoot();
         folder(elsewhere, fs::perms(0755));
         fs::create_directory_symlink(elsewhere, OwnSession());
       },
       ERROR_ACCESS_DENIED, ERROR_SUCCESS, elsewhere},
      {"Global a link to a shared folder",
       [&] {
         MakeRoot();
         folder(elsewhere, fs::perms(01777));
         fs::create_directory_symlink(elsewhere, Objects("Global"));
       },
       ERROR_SUCCESS, ERROR_ACCESS_DENIED, elsewhere},
      {"the root a link",
       [&] {
         folder(elsewhere, fs::perms(01777));
         fs::create_directory_symlink(elsewhere, Objects());
       },
       ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, elsewhere},
      {"the root open to all without the sticky bit", [&] { folder(Objects(), fs::perms(0777)); },
       ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, Objects()},
      {"Global open to all without the sticky bit",
       [&] {
         MakeRoot();
         folder(Objects("Global"), fs::perms(0777));
       },
       ERROR_SUCCESS, ERROR_ACCESS_DENIED, Objects("Global")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(Objects());
    fs::remove_all(elsewhere);
    row.prepare();
    EXPECT_EQ(ErrorOfObjects("Name"), row.sessionError);
    EXPECT_EQ(ErrorOfObjects("Global\\Name"), row.globalError);
    EXPECT_TRUE(fs::is_empty(row.untouched));
  }
}

TEST_F(ObjectFolderTest, TheSessionFolderIsTheUsersOwnAndTheSharedFoldersAreStickyAsTmp) {
  ASSERT_EQ(ErrorOfObjects("Name"), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(ErrorOfObjects("Global\\Name"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ModeOf(Objects()), 01777u);
  EXPECT_EQ(ModeOf(Objects("Global")), 01777u);
  EXPECT_EQ(ModeOf(OwnSession()), 0755u);
  struct stat status {};
  ASSERT_EQ(stat(OwnSession().c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, geteuid());
  // A folder of the user's own that others may write in is narrowed before it is used.
  fs::permissions(OwnSession(), fs::perms(0777));
  EXPECT_EQ(ErrorOfObjects("Again"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ModeOf(OwnSession()), 0755u);
}

TEST_F(ObjectFolderTest, AnotherUserSharesTheGlobalFolderWhoeverMadeIt) {
  if (!MayBecomeAnotherUser()) GTEST_SKIP() << "only root may act as another user";
  OpenToOtherUsers();
  MakeRoot();
  ObjectHolder other(kObjectTestOtherUser);
  ASSERT_EQ(other.Ask("mutex Global\\ByOther"), "ok 0");
  struct stat status {};
  ASSERT_EQ(stat(Objects("Global").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kObjectTestOtherUser);
  const HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\ByOther");
  EXPECT_NE(opened, nullptr) << GetLastError();
  CloseHandle(opened);
  EXPECT_EQ(ErrorOfObjects("Global\\Mine"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(other.Ask("mutex Own"), "ok 0");  // in the other user's own session
}

}  // namespace
