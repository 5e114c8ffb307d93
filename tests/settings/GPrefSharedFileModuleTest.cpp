#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/errors/GException.h"
#include "core/files/GLockFile.h"
#include "settings/GPrefSharedFileModule.h"
#include "settings/GPrefsText.h"
#include "tests/settings/PrefsTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/OtherUser.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/ScopedUmask.h"
#include "tests/support/TempFolderFixture.h"
#include "tests/support/WineDifferences.h"

namespace {

class GPrefSharedFileModuleTest : public TempFolderTest {
 protected:
  std::string Internal(const std::string& relative) const { return Utf8Of(Path(relative).GetPathString()); }

  // Reads the file as another program would: true when it is complete prefs text.
  bool ReadBack(GPrefSections& sections) const { return ReadPrefsFile(Path(fFile), sections, nullptr); }

  // What helper processes answer to a load and to a save of the file, in that order; with user, helpers of
  // that user. A helper that waits for ever is killed by the watchdog.
  std::vector<std::string> LoadAndSave(std::optional<uid_t> user = std::nullopt) const {
    std::vector<std::string> answers;
    for (const char* command : {"load", "save"}) {
      const std::vector<std::string> arguments = {command, Internal(fFile)};
      ChildProcess helper(ZZ_PREFS_HELPER, user ? AsUser(*user, arguments) : arguments);
      answers.push_back(helper.ReadLine(ChildProcess::kWatchdogLimit));
    }
    return answers;
  }

  const std::string fFile = "Printer Processor/TalvaroPrinterProcessor.prefs";
  const std::string fLockFile = "Printer Processor/TalvaroPrinterProcessor.prefslock";
  static constexpr const char* kOneSection = "#BEGINPREFS\r\n\"S\"\r\n#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n";
};

TEST_F(GPrefSharedFileModuleTest, TheLockFileAppendsLockToTheExtension) {
  const struct {
    const char* file;
    const char* lock;
  } cases[] = {{"Z:/p/TalvaroPrinterProcessor.prefs", "Z:/p/TalvaroPrinterProcessor.prefslock"},
               {"Z:/p/registry", "Z:/p/registry.lock"},
               {"Z:/p/FarsendPlugins.pref", "Z:/p/FarsendPlugins.preflock"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8Of(GPrefSharedFileModule::GetLockPathName(GPathName(c.file)).GetPathString()), c.lock);
  }
}

TEST_F(GPrefSharedFileModuleTest, ReadsTheDetectedEncodingAndWritesItsOwn) {
  WriteFile(fFile,
            "\xEF\xBB\xBF#BEGINPREFS\r\n\"S\"\r\n#BEGINDICT\r\n\"k\" \"\xE2\x82\xAC\"\r\n#ENDDICT\r\n");
  GPrefSharedFileModule module(Path(fFile), GetUnicodeEncoding());
  EXPECT_EQ(SectionsOf(module), (SectionMap{{"S", {{"k", "\xE2\x82\xAC"}}}}));
  EXPECT_TRUE(Exists(fLockFile));

  module.SetValue("S", "j", GString("v"));
  module.Save();
  EXPECT_FALSE(module.IsModified());
  EXPECT_EQ(ReadFile(fFile).substr(0, 2), "\xFF\xFE");
  GPrefSections read(kSettingsTableSize);
  ASSERT_TRUE(ReadBack(read));
  EXPECT_EQ(SectionsOf(read), (SectionMap{{"S", {{"k", "\xE2\x82\xAC"}, {"j", "v"}}}}));
}

TEST_F(GPrefSharedFileModuleTest, SavingKeepsWhatAnotherWriterSavedMeanwhile) {
  GPrefSharedFileModule first(Path(fFile), GetUnicodeEncoding());
  first.SetValue("Registry", "Shared", GString("0"));
  first.SetValue("Registry", "Dropped", GString("0"));
  first.Save();

  GPrefSharedFileModule second(Path(fFile), GetUnicodeEncoding());
  first.SetValue("Registry", "First", GString("1"));
  first.SetValue("Registry", "Shared", GString("1"));
  first.Save();
  second.SetValue("Other", "Second", GString("2"));
  second.RemoveValue("Registry", "Dropped");
  second.Save();

  const SectionMap expected = {{"Registry", {{"Shared", "1"}, {"First", "1"}}}, {"Other", {{"Second", "2"}}}};
  EXPECT_EQ(SectionsOf(second), expected);  // the module holds the merged content
  GPrefSections read(kSettingsTableSize);
  ASSERT_TRUE(ReadBack(read));
  EXPECT_EQ(SectionsOf(read), expected);
}

// A UTF-16 prefs file with an odd byte appended, as a damaged disk may leave it, loads as without the byte,
// and a save keeps every key: small, one byte past the reader's buffer of 1024 bytes, and large.
TEST_F(GPrefSharedFileModuleTest, AnOddByteAfterUnicodeTextLosesNothing) {
  const auto prefsText = [](const std::string& padding) {
    return "\xFF\xFE" + Utf16Bytes("#BEGINPREFS\r\n\r\n\"First\"\r\n#BEGINDICT\r\n\"A\" \"1\"\r\n\"Pad\" \"" +
                                   padding +
                                   "\"\r\n#ENDDICT\r\n\r\n\"Last\"\r\n#BEGINDICT\r\n\"B\" \"2\"\r\n\"C\" \"3\"\r\n"
                                   "#ENDDICT\r\n\r\n#ENDPREFS\r\n");
  };
  for (const size_t textBytes : {size_t{0}, size_t{1024}, size_t{160 * 1024}}) {
    const size_t unpadded = prefsText("").size();
    const std::string padding(textBytes == 0 ? 1 : (textBytes - unpadded) / 2, 'x');
    const std::string text = prefsText(padding);
    ASSERT_TRUE(textBytes == 0 || text.size() == textBytes);
    WriteFile(fFile, text + "\x01");

    SectionMap expected = {{"First", {{"A", "1"}, {"Pad", padding}}}, {"Last", {{"B", "2"}, {"C", "3"}}}};
    GPrefSharedFileModule module(Path(fFile), GetUnicodeEncoding());
    EXPECT_EQ(SectionsOf(module), expected) << textBytes;
    module.SetValue("Last", "D", GString("4"));
    module.Save();
    expected["Last"]["D"] = "4";
    GPrefSections read(kSettingsTableSize);
    ASSERT_TRUE(ReadBack(read));
    EXPECT_EQ(SectionsOf(read), expected) << textBytes;
  }
}

// Loading and saving in helper processes, which the watchdog kills if they wait for a lock that is never
// granted: a lock file that cannot be locked fails both with kErrorCouldNotLock (loading too, instead of an
// empty module).
TEST_F(GPrefSharedFileModuleTest, ALockFileThatCannotBeLockedFailsLoadAndSaveInsteadOfWaiting) {
  ZZ_SKIP_UNDER_WINE("a read-only file opens for writing where the user is root");
  WriteFile(fFile, kOneSection);
  const std::string couldNotLock = ErrorAnswer(kErrorCouldNotLock);
  const struct {
    const char* lockFile;
    std::function<void(const std::string& path)> make;
    std::string load;
  } cases[] = {
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }, couldNotLock},
#if ZZ_POSIX_MAPPING
      {"a dangling link",
       [this](const std::string& path) { std::filesystem::create_symlink(Posix("missing/lock"), path); },
       couldNotLock},
#endif
      // Read-only is fine for reading, not for writing.
      {"read-only",
       [](const std::string& path) {
         std::ofstream{path};
         chmod(path.c_str(), 0444);
       },
       "loaded 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lockFile);
    std::filesystem::remove(Posix(fLockFile));
    c.make(Posix(fLockFile));
    EXPECT_EQ(LoadAndSave(), (std::vector<std::string>{c.load, couldNotLock}));
    EXPECT_EQ(ReadFile(fFile), kOneSection);
  }
  // A save that fails keeps the change for a later one.
  GPrefSharedFileModule module(Path(fFile), GetUnicodeEncoding());
  module.SetValue("S", "k", GString("changed"));
  EXPECT_EQ(ErrorCodeOf([&module] { module.Save(); }), kErrorCouldNotLock);
  EXPECT_TRUE(module.IsModified());
}

#if ZZ_POSIX_MAPPING
// The same for a lock file of another user that this one may not write, or not even read.
TEST_F(GPrefSharedFileModuleTest, ALockFileOfAnotherUserFailsInsteadOfWaiting) {
  WriteFile(fFile, kOneSection);
  ASSERT_EQ(chmod(Posix(fFile).c_str(), 0644), 0);
  OpenToOthers();
  OpenToOthers("Printer Processor");
  const std::string couldNotLock = ErrorAnswer(kErrorCouldNotLock);
  const struct {
    mode_t permissions;
    std::string load;
  } cases[] = {{0644, "loaded 1"}, {0600, couldNotLock}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.permissions);
    WriteFile(fLockFile, "");
    ASSERT_EQ(chmod(Posix(fLockFile).c_str(), c.permissions), 0);
    const std::vector<std::string> answers = LoadAndSave(kOtherUser);
    if (answers.front() == kCannotSwitchUser) GTEST_SKIP() << "no right to act as another user";
    EXPECT_EQ(answers, (std::vector<std::string>{c.load, couldNotLock}));
    EXPECT_EQ(ReadFile(fFile), kOneSection);
  }
}
#endif

#if ZZ_POSIX_MAPPING
// A saving user who may not give the file's group (one the user is no member of) still saves: the new file
// keeps the user's own group and the mode without the group's access, so it is never more open than before.
TEST_F(GPrefSharedFileModuleTest, AFileOfAGroupTheSaverMayNotGiveIsSavedClosedToGroups) {
  WriteFile(fFile, kOneSection);
  OpenToOthers();
  if (chown(Posix("Printer Processor").c_str(), kOtherUser, kOtherUser) != 0 ||
      chown(Posix(fFile).c_str(), kOtherUser, 0) != 0) {
    GTEST_SKIP() << "no right to give files away";
  }
  ASSERT_EQ(chmod(Posix(fFile).c_str(), 0640), 0);
  ChildProcess save(ZZ_PREFS_HELPER, AsUser(kOtherUser, {"save", Internal(fFile)}));
  const std::string answer = save.ReadLine(ChildProcess::kWatchdogLimit);
  if (answer == kCannotSwitchUser) GTEST_SKIP() << "no right to act as another user";
  EXPECT_EQ(answer, "saved");
  struct stat status {};
  ASSERT_EQ(stat(Posix(fFile).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_NE(status.st_gid, 0u);
  ChildProcess load(ZZ_PREFS_HELPER, {"load", Internal(fFile)});
  EXPECT_EQ(load.ReadLine(ChildProcess::kWatchdogLimit), "loaded 2");
}
#endif

#if ZZ_POSIX_MAPPING
TEST_F(GPrefSharedFileModuleTest, TheFilesAndFoldersItCreatesAreTheUsersOwn) {
  const ScopedUmask usualMask;
  GPrefSharedFileModule module(Path(fFile), GetUnicodeEncoding());
  module.SetValue("S", "k", GString("v"));
  module.Save();
  EXPECT_EQ(Permissions("Printer Processor"), 0700u);
  EXPECT_EQ(Permissions(fFile), 0600u);
  EXPECT_EQ(Permissions(fLockFile), 0600u);
}
#endif

TEST_F(GPrefSharedFileModuleTest, SavingWaitsForTheLockOfAnotherProcess) {
  GPrefSharedFileModule module(Path(fFile), GetUnicodeEncoding());
  module.SetValue("Plugin", "saved", GString("yes"));
  ChildProcess helper(ZZ_PREFS_HELPER, {"hold-then-write", Internal(fFile)});
  ASSERT_EQ(helper.ReadLine(), "locked");
  // The helper writes the file only when told, while it still holds the lock. A save that waits for the lock
  // merges into the helper's file; one that did not wait would have been overwritten by it.
  std::thread save([&module] { module.Save(); });
  helper.CloseInput();
  save.join();
  EXPECT_EQ(helper.Wait(), 0);

  GPrefSections read(kSettingsTableSize);
  ASSERT_TRUE(ReadBack(read));
  EXPECT_EQ(SectionsOf(read), (SectionMap{{"Helper", {{"written", "yes"}}}, {"Plugin", {{"saved", "yes"}}}}));
}

TEST_F(GPrefSharedFileModuleTest, TwoProcessesSavingLoseNoUpdate) {
  constexpr int kCount = 40;
  ChildProcess helper(ZZ_PREFS_HELPER, {"add-keys", Internal(fFile), "helper", std::to_string(kCount)});
  ASSERT_EQ(helper.ReadLine(), "ready");
  GPrefSharedFileModule module(Path(fFile), GetUnicodeEncoding());
  helper.WriteLine("go");
  for (int i = 0; i < kCount; ++i) {
    module.SetValue("Keys", BytesBuffer("test" + std::to_string(i)), GString(static_cast<int32_t>(i)));
    module.Save();
  }
  EXPECT_EQ(helper.ReadLine(), "done");
  EXPECT_EQ(helper.Wait(), 0);

  EntryMap expected;
  for (int i = 0; i < kCount; ++i) {
    expected["test" + std::to_string(i)] = std::to_string(i);
    expected["helper" + std::to_string(i)] = std::to_string(i);
  }
  GPrefSections read(kSettingsTableSize);
  ASSERT_TRUE(ReadBack(read));
  EXPECT_EQ(SectionsOf(read), (SectionMap{{"Keys", expected}}));
}

TEST_F(GPrefSharedFileModuleTest, AProcessKilledWhileSavingLeavesTheOldOrTheNewFile) {
  constexpr int kKeys = 3000;  // a file of about 700 KB, written over several milliseconds
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 6; ++round) {
    int32_t lastSaved = 0;
    {
      ChildProcess helper(ZZ_PREFS_HELPER, {"save-loop", Internal(fFile), std::to_string(kKeys)});
      // Let the helper save a few generations, then kill it at a moment of chance.
      const int saves = std::uniform_int_distribution<int>(1, 3)(random);
      for (int i = 0; i < saves; ++i) {
        const std::string line = helper.ReadLine();
        ASSERT_EQ(line.rfind("saved ", 0), 0u) << line;
        lastSaved = std::stoi(line.substr(6));
      }
      std::this_thread::sleep_for(
          std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
      helper.Kill();
      // What it reported before it died: a save is reported after its file has been moved into place.
      for (std::string line; !(line = helper.ReadLine()).empty();) lastSaved = std::stoi(line.substr(6));
    }

    GPrefSections read(kSettingsTableSize);
    ASSERT_TRUE(ReadBack(read)) << "round " << round;
    const int32_t generation = read.Lookup("Meta")->Lookup("Generation")->ToInt();
    EXPECT_TRUE(generation == lastSaved || generation == lastSaved + 1)
        << generation << " after " << lastSaved;
    const GDictionary* big = read.Lookup("Big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->GetCount(), kKeys);
    for (const auto& entry : *big) ASSERT_EQ(entry.GetValue().ToInt(), generation);

    // The new file of the interrupted save may stay behind, until the next save removes it: at most one.
    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Posix("Printer Processor"))) {
      if (entry.path().extension() == ".tmp") ++leftovers;
    }
    EXPECT_LE(leftovers, 1) << "round " << round;
  }
}

TEST_F(GPrefSharedFileModuleTest, SavingRemovesWhatInterruptedSavesLeftBehind) {
  const std::vector<std::string> leftovers = {"~_123456_TalvaroPrinterProcessor.prefs.tmp",
                                              "~_000000_TalvaroPrinterProcessor.prefs.tmp"};
  const std::vector<std::string> others = {"~_12345_TalvaroPrinterProcessor.prefs.tmp",
                                           "~_12345a_TalvaroPrinterProcessor.prefs.tmp",
                                           "~_123456_Other.prefs.tmp", "~_123456_TalvaroPrinterProcessor.prefs",
                                           "TalvaroPrinterProcessor.prefs.tmp"};
  for (const std::string& name : leftovers) WriteFile("Printer Processor/" + name, "torn");
  for (const std::string& name : others) WriteFile("Printer Processor/" + name, "someone else's");
  GPrefSharedFileModule module(Path(fFile), GetUnicodeEncoding());
  module.SetValue("Section", "key", "value");
  module.Save();
  for (const std::string& name : leftovers) EXPECT_FALSE(Exists("Printer Processor/" + name)) << name;
  for (const std::string& name : others) EXPECT_TRUE(Exists("Printer Processor/" + name)) << name;
}

// Files another program left damaged: cut short in the middle of a value (the keys before the cut stay, in
// the section that was cut too), overwritten with bytes that are no prefs text, empty. The module holds what
// can be read and tells that the file is damaged; a save keeps what could be read and first copies the
// damaged file beside it, once; the saved file is whole again.
TEST_F(GPrefSharedFileModuleTest, ADamagedFileKeepsWhatCanBeReadAndASaveKeepsACopyOfIt) {
  const std::string whole = "\xFF\xFE" + Utf16Bytes("#BEGINPREFS\r\n\r\n\"First\"\r\n#BEGINDICT\r\n\"A\" \"1\"\r\n"
                                                    "#ENDDICT\r\n\r\n\"Second\"\r\n#BEGINDICT\r\n\"B\" \"2\"\r\n"
                                                    "\"C\" \"three\"\r\n\"D\" \"4\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n");
  const std::string cut = whole.substr(0, whole.find(Utf16Bytes("three")) + 4);
  std::mt19937 random(7);
  std::string noise(3000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const struct {
    const char* name;
    std::string content;
    SectionMap readable;
  } cases[] = {{"cut", cut, {{"First", {{"A", "1"}}}, {"Second", {{"B", "2"}}}}},
               {"noise", noise, {}},
               {"empty", "", {}}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(Posix("Printer Processor"));
    WriteFile(fFile, c.content);
    GPrefSharedFileModule module(Path(fFile), GetUnicodeEncoding());
    EXPECT_EQ(SectionsOf(module), c.readable) << c.name;
    EXPECT_TRUE(module.IsFileDamaged()) << c.name;

    module.SetValue("New", "k", GString("v"));
    module.Save();
    EXPECT_FALSE(module.IsFileDamaged()) << c.name;
    SectionMap expected = c.readable;
    expected["New"]["k"] = "v";
    GPrefSections read(kSettingsTableSize);
    EXPECT_TRUE(ReadBack(read)) << c.name;
    EXPECT_EQ(SectionsOf(read), expected) << c.name;
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(Posix("Printer Processor"))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("TalvaroPrinterProcessor.damaged_", 0) == 0) copies.push_back(name);
    }
    ASSERT_EQ(copies.size(), 1u) << c.name;
    EXPECT_EQ(ReadFile("Printer Processor/" + copies[0]), c.content) << c.name;

    module.SetValue("New", "j", GString("w"));  // over a whole file: no further copy
    module.Save();
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Posix("Printer Processor"))) {
      files += entry.path().filename().string() != "TalvaroPrinterProcessor.prefslock" ? 1 : 0;
    }
    EXPECT_EQ(files, 2u) << c.name;
  }
}

// A whole file is no damage, also without its end marker, and a module without a file is none either.
TEST_F(GPrefSharedFileModuleTest, AWholeFileOrNoFileIsNoDamage) {
  GPrefSharedFileModule missing(Path(fFile), GetUnicodeEncoding());
  EXPECT_FALSE(missing.IsFileDamaged());
  WriteFile(fFile, kOneSection);
  GPrefSharedFileModule whole(Path(fFile), GetUnicodeEncoding());
  EXPECT_FALSE(whole.IsFileDamaged());
  EXPECT_EQ(SectionsOf(whole), (SectionMap{{"S", {{"k", "v"}}}}));
}

}  // namespace
