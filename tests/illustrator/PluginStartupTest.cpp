// The plug-in's module start-up and shut-down, with the entry linked into the test: what runs after each
// Startup and Shutdown, a second Startup, Startups that fail and the Shutdowns after them, the clean-up of
// the files earlier exports left, and a start-up while another process holds the Zozuriror registry.
// Pictures of the message boxes go to <build>/tests/illustrator/pictures.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/encodings/GSharedEncodings.h"
#include "core/files/GFileSystem.h"
#include "core/files/GSpecialFolders.h"
#include "core/framework/GFramework.h"
#include "dialogs/GflFlavorData.h"
#include "saveas/GCPTSaveAsProperties.h"
#include "illustrator/GAICSSaveAsAction.h"
#include "saveas/GCPTSaveAsProperties.h"
#include "settings/GCurrentUnit.h"
#include "settings/GPrefFileModule.h"
#include "settings/GPreferences.h"
#include "tests/illustrator/FileEvents.h"
#include "tests/illustrator/LinkedPluginFixture.h"
#include "tests/support/ZozurirorStandIn.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/Watchdog.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/WidgetPictures.h"
#include "tests/support/WineDifferences.h"
#include "ui/GCSPUUserMessage.h"
#include "ui/GQUIServices.h"
#include "zozuriror/ipc/GIPCIdentifiers.h"
#include "zozuriror/ipc/GZozurirorLink.h"
#include "zozuriror/registry/GZozurirorRegistryModule.h"
#include "zozuriror/system/GPlatformInfoServices.h"

namespace {

constexpr char kSmartFileList[] = "SmartFileList";

bool PresenterIsThePlugins() { return dynamic_cast<GCSPUUserMessage*>(GetUserMessage()) != nullptr; }

// The modules of the plug-in that a test can see running.
void ExpectModulesRunning() {
  EXPECT_NE(QCoreApplication::instance(), nullptr);
  EXPECT_TRUE(PresenterIsThePlugins());
  EXPECT_NE(GetIPCManager(), nullptr);
  EXPECT_FALSE(GetIPCIdentifier(kIPCIdentifierP).IsEmpty());
}

void ExpectModulesStopped() {
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_TRUE(IsDefaultUserMessage());
  EXPECT_EQ(GetIPCManager(), nullptr);
}

class PluginStartupTest : public LinkedPluginTest {
 protected:
  // A file in the temporary folder, where the plug-in places what it remembers in the smart-file list.
  std::string MakeTemporaryFile(const std::string& name) const {
    const std::string path = fHome.Temporary() + "/" + name;
    std::ofstream(path) << "left by an export";
    return path;
  }
};

TEST_F(PluginStartupTest, StartupStartsEveryModuleAndShutdownStopsThemAll) {
  const int before = GetFrameworkStartCount();
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  ExpectModulesRunning();
  EXPECT_EQ(GetCurrentFlavor(), nullptr);  // the identity lives only while Startup runs
  EXPECT_EQ(Utf8Of(GetSpecialFolder(kSpecialFolderPluginPrefs).GetPathString()), Internal(PrefsFolder()));
  EXPECT_TRUE(std::filesystem::is_directory(PrefsFolder()));
  EXPECT_EQ(GetSpecialFolder(kSpecialFolderStrings),
            GPathName(GPathName(kSpecialFolderModuleFile).GetParent(), "Resources/Strings"));

  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  ExpectModulesStopped();
  EXPECT_EQ(GetFrameworkStartCount(), before);
}

// Every module counts the second Startup, so the first Shutdown stops none of them. Module -3 keeps what
// changed since the file was read, and the smart-file list is not cleaned again until the last Shutdown.
TEST_F(PluginStartupTest, SecondStartupCountsEveryModuleTwiceAndDoesNoWorkTwice) {
  const int before = GetFrameworkStartCount();
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  QCoreApplication* const application = QCoreApplication::instance();
  GUserMessage* const presenter = GetUserMessage();
  SetCurrentUnit(kUnitMillimeters);  // not saved before the last Shutdown
  const std::string leftOver = MakeTemporaryFile("since the first Startup.pdf");
  GPreferences::SetString(kPrefModuleUser, kSmartFileList, "FilePathName_1", GString(Internal(leftOver).c_str()));
  GPreferences::SetInt(kPrefModuleUser, kSmartFileList, "MaxCount", 1);

  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  EXPECT_EQ(QCoreApplication::instance(), application);
  EXPECT_EQ(GetUserMessage(), presenter);
  EXPECT_EQ(GetCurrentUnit(), kUnitMillimeters);
  EXPECT_TRUE(std::filesystem::exists(leftOver));

  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  ExpectModulesRunning();
  EXPECT_EQ(GetUserMessage(), presenter);
  EXPECT_TRUE(std::filesystem::exists(leftOver));

  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  ExpectModulesStopped();
  EXPECT_FALSE(std::filesystem::exists(leftOver));
  EXPECT_NE(ReadAsciiUtf16File(PrefsFile()).find("\"UnitV3\" \"mm\""), std::string::npos);
  EXPECT_EQ(GetFrameworkStartCount(), before);

  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);  // one more than there were Startups
  EXPECT_EQ(GetFrameworkStartCount(), before);
}

// The paths that earlier runs left remembered go at the start, those the plug-in placed with them; a path
// the plug-in never places is only forgotten.
TEST_F(PluginStartupTest, StartupDeletesTheFilesEarlierExportsLeft) {
  const std::string placed = MakeTemporaryFile("Talvaro job.pdf");
  const std::string foreign = fHome.Root() + "/home/Artwork.ai";
  std::ofstream(foreign) << "the user's own";
  {
    ASSERT_TRUE(GInitializeFramework());
    std::filesystem::create_directories(PrefsFolder());
    GPrefFileModule file(GPathName(Internal(PrefsFile()).c_str()), GetUnicodeEncoding());
    file.SetValue(kSmartFileList, "MaxCount", GString("2"));
    file.SetValue(kSmartFileList, "FilePathName_1", GString(Internal(placed).c_str()));
    file.SetValue(kSmartFileList, "FilePathName_2", GString(Internal(foreign).c_str()));
    file.Save();
    GTerminateFramework();
  }

  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  EXPECT_FALSE(std::filesystem::exists(placed));
  EXPECT_TRUE(std::filesystem::exists(foreign));
  EXPECT_FALSE(GPreferences::HasKeyIn(kPrefModuleUser, kSmartFileList, "FilePathName_1"));
  EXPECT_FALSE(GPreferences::HasKeyIn(kPrefModuleUser, kSmartFileList, "FilePathName_2"));
  EXPECT_EQ(GPreferences::GetInt(kSmartFileList, "MaxCount"), 0);
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
}

// A module that cannot start ends the start-up before the plug-in's presenter is up, so nothing can be shown
// then. Everything the Startup started is stopped again, and only what shows the failure stays: the Qt
// application and the plug-in's presenter. The menu item is installed all the same, and choosing it (each
// time) says why the export is not available. The test holds the framework and the IPC identifiers itself,
// as another user of them in the process would, so that a Startup or a Shutdown that stopped more than the
// plug-in started would show.
class FailingStartupTest : public PluginStartupTest {
 protected:
  struct SeenBox {
    std::string title;
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
  };

  static ModalAnswers::Answer NoteAndPressOK(SeenBox& seen, const QString& picture = {}) {
    return [&seen, picture](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      seen = {box->windowTitle().toStdString(), box->text().toStdString(), box->icon()};
      if (!picture.isEmpty()) SaveWidgetPicture(box, picture);
      box->button(QMessageBox::Ok)->click();
    };
  }

  void ExpectFailureShownByTheMenuItem(const std::vector<std::string>& textParts, const QString& picture) {
    // The framework's first start-up is the test's, with the layers the plug-in uses, as the plug-in adds them.
    GAddUIServices();
    GAddPlatformInfoServices();
    ASSERT_TRUE(GInitializeFramework());
    StartIPCIdentifiers();
    const int before = GetFrameworkStartCount();

    ASSERT_EQ(fHost.SendStartup(), kHostNoError);
    EXPECT_TRUE(PresenterIsThePlugins());
    EXPECT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(GetIPCManager(), nullptr);
    EXPECT_EQ(GetSaveAsAction(), nullptr);
    ASSERT_EQ(fHost.MenuItems().size(), 1u);

    for (int choice = 1; choice <= 2; ++choice) {
      SeenBox seen;
      {
        const ModalAnswers answers({NoteAndPressOK(seen, choice == 1 ? picture : QString())});
        EXPECT_EQ(fHost.SendMenuGo(fHost.MenuItems()[0].get()), kHostNoError);
      }
      EXPECT_EQ(seen.title, "Export to Zozuriror is not available");
      EXPECT_EQ(seen.icon, QMessageBox::Critical);
      for (const std::string& part : textParts) EXPECT_NE(seen.text.find(part), std::string::npos) << seen.text;
      EXPECT_NE(seen.text.find("Correct this, then quit Illustrator and start it again."), std::string::npos)
          << seen.text;
    }

    EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_TRUE(IsDefaultUserMessage());
    EXPECT_EQ(GetFrameworkStartCount(), before);
    EXPECT_FALSE(GetIPCIdentifier(kIPCIdentifierP).IsEmpty());
    EXPECT_EQ(fHost.SendShutdown(), kHostNoError);  // one more than there were Startups
    EXPECT_EQ(GetFrameworkStartCount(), before);
    StopIPCIdentifiers();
    GTerminateFramework();
  }
};

TEST_F(FailingStartupTest, PreferencesFolderThatCannotBeCreatedIsShownByTheMenuItem) {
  const std::string parent = std::filesystem::path(PrefsFolder()).parent_path().string();
  std::filesystem::create_directories(std::filesystem::path(parent).parent_path());
  std::ofstream(parent) << "a file where the folder belongs";
  ExpectFailureShownByTheMenuItem({Internal(PrefsFolder()), PathNotFoundText()},
                                  QStringLiteral("StartupFailurePreferencesFolder"));
}

#if ZZ_POSIX_MAPPING
// The link fails inside the plug-in UI module, once the Qt application exists; the message names the
// kernel objects the system could not find (the POSIX mapping keeps them in a folder, ZZ_KERNEL_OBJECTS).
TEST_F(FailingStartupTest, ZozurirorLinkWithoutItsKernelObjectsNamesThem) {
  const std::string notAFolder = fHome.Root() + "/objects-file";
  std::ofstream(notAFolder) << "a file where the kernel objects belong";
  const ScopedEnvironmentVariable objects("ZZ_KERNEL_OBJECTS", notAFolder);
  ExpectFailureShownByTheMenuItem(
      {"The kernel objects Global\\TalShLGIPC_PP and ", "TalShDGIPC_PP",
       "cannot be opened: The system cannot find the path specified."},
      QStringLiteral("StartupFailureKernelObjects"));
}
#endif

// A Startup that failed and one that started: the export works again, and the stops balance.
TEST_F(FailingStartupTest, StartupAfterAFailedOneExportsAgain) {
  const int before = GetFrameworkStartCount();
  const std::string parent = std::filesystem::path(PrefsFolder()).parent_path().string();
  std::filesystem::create_directories(std::filesystem::path(parent).parent_path());
  std::ofstream(parent) << "a file where the folder belongs";
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  EXPECT_EQ(GetSaveAsAction(), nullptr);

  std::filesystem::remove(parent);
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  ExpectModulesRunning();
  EXPECT_NE(GetSaveAsAction(), nullptr);

  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  ExpectModulesStopped();
  EXPECT_EQ(GetFrameworkStartCount(), before);
}

// A host step that fails leaves the modules started; the Shutdown that follows stops them.
TEST_F(PluginStartupTest, StartupFailingInAHostStepIsStoppedByTheShutdown) {
  const int before = GetFrameworkStartCount();
  fHost.RefuseSuite(HostAccessSuite::kName);
  EXPECT_EQ(fHost.SendStartup(), 1);
  ExpectModulesRunning();
  EXPECT_EQ(fHost.SendShutdown(), kHostSuiteNotFoundError);
  ExpectModulesStopped();
  EXPECT_EQ(GetFrameworkStartCount(), before);
}

// Without "Plugin_deDE.qm" beside it (the test program has no bundle), a German user sees the dialogs'
// English texts.
TEST_F(PluginStartupTest, MissingDialogTranslationsLeaveTheEnglishTexts) {
  const ScopedEnvironmentVariable language("LC_ALL", std::string("de_DE.UTF-8"));
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  EXPECT_EQ(QCoreApplication::translate("GCUSPDFSettingsAdjWdt", "Bleed:"), QString("Bleed:"));
  EXPECT_EQ(QCoreApplication::translate("CopyrightDialog", "Done"), QString("Done"));
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
}

// The save-as action made at the start-up reads the Zozuriror registry for the presets. A registry lock that
// another process keeps (a hung Zozuriror application) holds up the host's start only for the registry's
// short wait of the start-up, far below the registry's usual one; the action then has no preset until the next
// export reads the registry again.
TEST_F(PluginStartupTest, StartupWaitsForAHeldRegistryLockOnlyForAWhile) {
  PublishZozuriror({"Proofs"});
  const std::string registry = RegistryFile();
  ASSERT_TRUE(std::filesystem::exists(registry));
  ChildProcess holder(ZZ_PREFS_HELPER, {"hold-then-write", Internal(registry)});
  ASSERT_EQ(holder.ReadLine(ChildProcess::kWatchdogLimit), "locked");
  {
    const Watchdog watchdog("Startup while another process holds the registry lock", std::chrono::seconds(60));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fHost.SendStartup(), kHostNoError);
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(GZozurirorRegistryModule::kLockWaitMilliseconds / 2));
  }
  ASSERT_NE(GetSaveAsAction(), nullptr);
  EXPECT_EQ(GetSaveAsAction()->GetPresetCount(), 0);
  holder.CloseInput();
  EXPECT_EQ(holder.Wait(), 0);

  // The helper left a registry of its own; once the application publishes again, an export finds the preset.
  PublishZozuriror({"Proofs"});
  const GPathName jobFolder(GPathName(kSpecialFolderTemporary), "Proofs");
  CreateFolder(jobFolder);
  EXPECT_TRUE(GetSaveAsAction()->SaveDocumentAs(GCPTSaveAsProperties("Proofs"), jobFolder));
  EXPECT_NE(GetSaveAsAction()->FindPreset("Proofs"), nullptr);
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
}

// The start-up reads the registry once for all the presets it installs; and a start and stop that change
// nothing write no prefs file.
TEST_F(PluginStartupTest, StartupReadsTheRegistryOnceAndAnIdleCycleWritesNoPrefs) {
  for (const char* name : {"Proofs", "Plates", "Books"}) PublishZozuriror({name});
#if ZZ_COUNTS_FILE_OPENS
  FileOpenCount registryOpens(RegistryFile());
#endif
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
#if ZZ_COUNTS_FILE_OPENS
  EXPECT_EQ(registryOpens.Take(), 1);
#endif
  ASSERT_EQ(GetSaveAsAction()->GetPresetCount(), 3);
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);

  std::filesystem::remove(RegistryFile());
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  const auto saved = FileVersion(PrefsFile());
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  EXPECT_EQ(FileVersion(PrefsFile()), saved) << "the prefs file was written again";
}

// The packages the application stand-in published, as POSIX paths.
std::vector<std::string> PublishedPackages(const std::string& home) {
  std::vector<std::string> packages;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home + "/config", ignored)) {
    if (entry.path().extension() == ".zip") packages.push_back(entry.path().generic_string());
  }
  return packages;
}

// The synchronisation of an export over the registry the start-up read, unchanged, reads the registry once and
// opens no package: the copies of the start-up stand as they were made; and it saves no prefs file, since
// nothing changed.
TEST_F(PluginStartupTest, AnExportOverAnUnchangedRegistryOpensNoPackageAndSavesNoPrefs) {
  for (const char* name : {"Proofs", "Plates", "Books"}) PublishZozuriror({name});
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  ASSERT_EQ(GetSaveAsAction()->GetPresetCount(), 3);
  const std::vector<std::string> packages = PublishedPackages(fHome.Root());
  ASSERT_EQ(packages.size(), 3u);
  const GCPTSaveAsProperties plates("Plates");  // the dialog's selection, which reads the package itself
#if ZZ_COUNTS_FILE_OPENS
  std::vector<std::unique_ptr<FileOpenCount>> packageOpens;
  for (const std::string& package : packages) packageOpens.push_back(std::make_unique<FileOpenCount>(package));
  FileOpenCount registryOpens(RegistryFile());
#endif
  FileSaveCount prefsSaves(PrefsFolder(), "FarsendPlugins.pref");

  const GPathName jobFolder(GPathName(kSpecialFolderTemporary), "Plates");
  CreateFolder(jobFolder);
  EXPECT_TRUE(GetSaveAsAction()->SaveDocumentAs(plates, jobFolder)) << Utf8Of(GetSaveAsAction()->GetErrorText());
#if ZZ_COUNTS_FILE_OPENS
  EXPECT_EQ(registryOpens.Take(), 1);
  for (size_t i = 0; i < packages.size(); ++i) EXPECT_EQ(packageOpens[i]->Take(), 0) << packages[i];
#endif
  EXPECT_EQ(prefsSaves.Take(), 0);
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
}

// The smart-file list gains the copies at the start-up, saved at once so that a crash leaves them
// remembered, and loses them at the shut-down, which saves the preferences once, at its end.
TEST_F(PluginStartupTest, ACycleWithPresetsSavesThePrefsOnceAtStartupAndOnceAtShutdown) {
  for (const char* name : {"Proofs", "Plates", "Books"}) PublishZozuriror({name});
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);

  FileSaveCount prefsSaves(PrefsFolder(), "FarsendPlugins.pref");
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  ASSERT_EQ(GetSaveAsAction()->GetPresetCount(), 3);
  EXPECT_EQ(prefsSaves.Take(), 1) << "at the start-up";
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  EXPECT_EQ(prefsSaves.Take(), 1) << "at the shut-down";
  const std::string saved = ReadAsciiUtf16File(PrefsFile());
  EXPECT_EQ(saved.find("FilePathName_"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"MaxCount\" \"0\""), std::string::npos) << saved;
}

}  // namespace
