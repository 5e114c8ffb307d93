// The built plug-in module, loaded and driven by the host stand-in as the host drives it.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/host/StandInHost.h"
#include "tests/illustrator/ExportDialogAnswers.h"
#include "tests/illustrator/HostCallTraffic.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TempHome.h"
#include "tests/support/WidgetPictures.h"

namespace {

const std::string kAccess = HostAccessSuite::kName;
const std::string kBlocks = HostBlocksSuite::kName;
const std::string kStrings = HostUnicodeStringSuite::kName;
const std::string kMenu = HostMenuSuite::kName;
const std::string kDocument = HostDocumentSuite::kName;
const std::string kContext = HostContextSuite::kName;
const std::string kActions = HostActionManagerSuite::kName;
const std::string kFolders = HostFoldersSuite::kName;
const std::string kFilePaths = HostFilePathSuite::kName;

std::string Acquire(const std::string& suite, int version, const std::string& result = "0") {
  return "SP Basic Suite #0 AcquireSuite(\"" + suite + "\", " + std::to_string(version) + ") -> " + result;
}

std::string Release(const std::string& suite, int version) {
  return "SP Basic Suite #1 ReleaseSuite(\"" + suite + "\", " + std::to_string(version) + ") -> 0";
}

// The module stays loaded once a test has loaded it; every test ends with as many Shutdowns as Startups, so
// the next one meets the plug-in as a host's first Startup does. The plug-in keeps its preferences in the
// test's temporary home.
class PluginEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(fHost.LoadPlugin(ZZ_PLUGIN_MODULE, &error)) << error;
    fHost.OpenDocument(ZZ_SAMPLE_DOCUMENT);
  }

  // Everything the plug-in took from the host is back.
  void ExpectNothingHeld() const {
    EXPECT_TRUE(fHost.UnbalancedSuites().empty()) << ::testing::PrintToString(fHost.UnbalancedSuites());
    EXPECT_EQ(fHost.LiveObjects().Total(), 0u);
  }

  TempHome fHome;
  StandInHost fHost;
};

TEST_F(PluginEntryTest, StartupInstallsTheMenuItemAndShutdownGivesEverythingBack) {
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);

  ASSERT_EQ(fHost.MenuItems().size(), 1u);
  const HostMenuItem& item = *fHost.MenuItems()[0];
  EXPECT_EQ(item.fName, "SaveAsProvenaPDF");
  EXPECT_EQ(item.fGroup, "Save For");
  EXPECT_EQ(item.fText, "Export to Zozuriror...");
  EXPECT_EQ(item.fOptions, 0);
  EXPECT_EQ(item.fAutoEnable, (std::array<int32_t, 7>{1, 0, 0, 0, 0, 64, 0}));
  EXPECT_EQ(item.fCommandKey, 'E');
  EXPECT_EQ(item.fModifiers, 6);

  std::vector<std::string> suiteTraffic;
  for (const std::string& call : CallsSince(fHost, 0)) {
    if (call.rfind("SP Basic Suite", 0) == 0) suiteTraffic.push_back(call);
  }
  // The module start-up ends with the save-as action, which keeps its suites until the Shutdown; the closing
  // step takes the host's window for the dialogs.
  EXPECT_EQ(suiteTraffic,
            (std::vector<std::string>{Acquire(kActions, 5), Acquire(kFolders, 5), Acquire(kFilePaths, 8),
                                      Acquire(kDocument, 19), Acquire(kAccess, 3), Release(kAccess, 3), Acquire(kBlocks, 2),
                                      Acquire(kStrings, 9), Acquire(kMenu, 11), Release(kMenu, 11),
                                      Release(kStrings, 9), Release(kBlocks, 2), Acquire(kContext, 10),
                                      Release(kContext, 10)}));
  // The menu text's host string is disposed once the host has the item.
  EXPECT_EQ(fHost.LiveObjects().fStrings, 0u);
  EXPECT_EQ(fHost.LiveObjects().fAccessHandles, 1u);

  // The action goes after the access handle, giving its suites back in the reverse order.
  const size_t before = fHost.Calls().size();
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  suiteTraffic.clear();
  for (const std::string& call : CallsSince(fHost, before)) {
    if (call.rfind("SP Basic Suite", 0) == 0) suiteTraffic.push_back(call);
  }
  EXPECT_EQ(suiteTraffic, (std::vector<std::string>{Acquire(kAccess, 3), Release(kAccess, 3),
                                                    Release(kDocument, 19), Release(kFilePaths, 8),
                                                    Release(kFolders, 5), Release(kActions, 5)}));
  ExpectNothingHeld();
}

TEST_F(PluginEntryTest, SecondStartupAddsAnItemThatTakesOverTheMenuCommand) {
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  ASSERT_EQ(fHost.MenuItems().size(), 2u);
  EXPECT_EQ(fHost.MenuItems()[1]->fCommandKey, 'E');
  EXPECT_EQ(fHost.MenuItems()[1]->fModifiers, 6);
  EXPECT_EQ(fHost.LiveObjects().fAccessHandles, 1u);  // the first Startup's handle went back

  fHost.SetRulerUnit(kHostMillimetersUnit);
  size_t before = fHost.Calls().size();
  EXPECT_EQ(fHost.SendMenuGo(fHost.MenuItems()[0].get()), kHostNoError);
  EXPECT_TRUE(CallsSince(fHost, before).empty());

  before = fHost.Calls().size();
  EXPECT_EQ(SendMenuGoCancellingTheDialog(fHost, fHost.MenuItems()[1].get()), kHostNoError);
  EXPECT_EQ(CallsSince(fHost, before),
            (std::vector<std::string>{Acquire(kDocument, 19), "AI Document Suite #5 GetRulerUnit() -> 0",
                                      Release(kDocument, 19)}));
  EXPECT_EQ(fHost.RulerUnitReads(), std::vector<uint16_t>{kHostMillimetersUnit});

  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  ExpectNothingHeld();
}

TEST_F(PluginEntryTest, MessagesThePluginDoesNotTakeDoNothing) {
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  const size_t before = fHost.Calls().size();
  HostMenuItem foreignItem;  // an item of the host's own
  EXPECT_EQ(fHost.SendMenuGo(&foreignItem), kHostNoError);
  EXPECT_EQ(fHost.SendMenuGo(nullptr), kHostNoError);
  const std::vector<std::array<const char*, 2>> unknownMessages = {
      {"AI Menu", "Startup"}, {"SP Interface", "AI Go"}, {"sp interface", "Startup"}, {"SP Interface", ""}};
  for (const auto& [caller, selector] : unknownMessages) {
    EXPECT_EQ(fHost.Send(caller, selector), kHostNoError) << caller << " / " << selector;
  }
  EXPECT_TRUE(CallsSince(fHost, before).empty());
  EXPECT_TRUE(fHost.RulerUnitReads().empty());

  // After Shutdown the plug-in's own item is not honoured either.
  ASSERT_EQ(fHost.SendShutdown(), kHostNoError);
  const size_t afterShutdown = fHost.Calls().size();
  EXPECT_EQ(fHost.SendMenuGo(fHost.MenuItems()[0].get()), kHostNoError);
  EXPECT_TRUE(CallsSince(fHost, afterShutdown).empty());
}

TEST_F(PluginEntryTest, MenuCommandRunsWhateverTheDocumentSuiteAnswers) {
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  HostMenuItem* item = fHost.MenuItems()[0].get();
  fHost.SetRulerUnit(0xFFFF);
  EXPECT_EQ(SendMenuGoCancellingTheDialog(fHost, item), kHostNoError);
  EXPECT_EQ(fHost.RulerUnitReads(), std::vector<uint16_t>{0xFFFF});

  fHost.RefuseSuite(kDocument);
  EXPECT_EQ(SendMenuGoCancellingTheDialog(fHost, item), kHostNoError);
  EXPECT_EQ(fHost.SuiteUse(kDocument).fRefused, 1);
  EXPECT_EQ(fHost.RulerUnitReads().size(), 1u);

  ASSERT_EQ(fHost.SendShutdown(), kHostNoError);
  ExpectNothingHeld();
}

#if ZZ_POSIX_MAPPING
// The user-interface language is the locale environment's on the POSIX mapping (LC_ALL); Windows takes it from
// the user's settings, which a test does not change.

// The dialogs' own texts come from "Plugin_" + language + ".qm" of the bundle's strings folder, which has
// German ones only: other languages keep the English texts.
struct DialogTextCase {
  const char* locale;
  const char* context;
  const char* text;
  const char* shown;
};

// The menu item follows the user-interface language too (English where no string file translates it).
TEST_F(PluginEntryTest, TheMenuItemAndTheDialogsTitleFollowTheUserInterfaceLanguage) {
  const struct {
    const char* locale;
    const char* item;
    const char* title;
  } cases[] = {
      {"de_DE.UTF-8", "Nach Zozuriror exportieren...", "Nach Zozuriror exportieren"},
      {"en_US.UTF-8", "Export to Zozuriror...", "Export to Zozuriror"},
      {"fr_FR.UTF-8", "Export to Zozuriror...", "Export to Zozuriror"},
  };
  for (const auto& [locale, item, title] : cases) {
    SCOPED_TRACE(locale);
    const ScopedEnvironmentVariable language("LC_ALL", std::string(locale));
    ASSERT_EQ(fHost.SendStartup(), kHostNoError);
    ASSERT_FALSE(fHost.MenuItems().empty());
    EXPECT_EQ(fHost.MenuItems().back()->fText, item);
    std::string shownTitle;
    {
      const ModalAnswers answers({[&shownTitle](QWidget* modal) {
        shownTitle = modal->windowTitle().toStdString();
        modal->close();  // the dialog's close is its Cancel
      }});
      EXPECT_EQ(fHost.SendMenuGo(fHost.MenuItems().back().get()), kHostNoError);
    }
    EXPECT_EQ(shownTitle, title);
    EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  }
}

// A start-up that fails still speaks the user's language: the menu item and the message it shows.
TEST_F(PluginEntryTest, AStartupFailureIsShownInTheUserInterfaceLanguage) {
  const ScopedEnvironmentVariable language("LC_ALL", std::string("de_DE.UTF-8"));
  const std::string prefsRoot = fHome.Root() + "/config/Talvaro Prefs Folder";
  std::filesystem::create_directories(std::filesystem::path(prefsRoot).parent_path());
  std::ofstream(prefsRoot) << "a file where the folder belongs";
  ASSERT_EQ(fHost.SendStartup(), kHostNoError);
  ASSERT_EQ(fHost.MenuItems().size(), 1u);
  EXPECT_EQ(fHost.MenuItems()[0]->fText, "Nach Zozuriror exportieren...");

  std::string title;
  std::string text;
  {
    const ModalAnswers answers({[&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle().toStdString();
      text = box->text().toStdString();
      SaveWidgetPicture(box, QStringLiteral("StartupFailureGerman"));
      box->button(QMessageBox::Ok)->click();
    }});
    EXPECT_EQ(fHost.SendMenuGo(fHost.MenuItems()[0].get()), kHostNoError);
  }
  EXPECT_EQ(title, "Nach Zozuriror exportieren ist nicht verf\u00fcgbar");
  EXPECT_EQ(text.rfind("Das Plug-in konnte nicht starten: Z:" + prefsRoot + "/Farsend_RI2024_64_Illustrator: ", 0), 0u)
      << text;
  EXPECT_NE(text.find("Beheben Sie dies, beenden Sie Illustrator und starten Sie es erneut."), std::string::npos)
      << text;
  EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
  ExpectNothingHeld();
}

TEST_F(PluginEntryTest, DialogTextsFollowTheUserInterfaceLanguage) {
  const DialogTextCase cases[] = {
      {"de_DE.UTF-8", "GCSPUSaveAsProvenaPDFDialog", "Pages:", "Seiten:"},
      {"de_DE.UTF-8", "GCUSPDFSettingsAdjWdt", "Bleed:", "Anschnitt:"},
      {"de_DE.UTF-8", "CopyrightDialog", "Done", "Fertig"},
      {"de_AT.UTF-8", "GCSPUSaveAsProvenaPDFDialog", "Remove", "Entfernen"},
      {"en_US.UTF-8", "GCSPUSaveAsProvenaPDFDialog", "Pages:", "Pages:"},
      {"fr_FR.UTF-8", "GCUSPDFSettingsAdjWdt", "Bleed:", "Bleed:"},
  };
  for (const DialogTextCase& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.context + " " + c.text);
    const ScopedEnvironmentVariable language("LC_ALL", std::string(c.locale));
    ASSERT_EQ(fHost.SendStartup(), kHostNoError);
    EXPECT_EQ(QCoreApplication::translate(c.context, c.text).toStdString(), c.shown);
    EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);  // the plug-in's application went with its translations
  }
}
#endif

// Startup fails at the refused suite; Shutdown still runs every step and nothing stays held.
class RefusedSuiteTest : public PluginEntryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedSuiteTest, StartupFailsAndShutdownStillCleansUp) {
  const std::string refused = GetParam();
  fHost.RefuseSuite(refused);
  EXPECT_EQ(fHost.SendStartup(), 1);
  EXPECT_TRUE(fHost.MenuItems().empty());
  EXPECT_EQ(fHost.SuiteUse(refused).fRefused, 1);
  // Menu installation stops at the first suite it cannot have.
  const std::vector<std::string> order = {kAccess, kBlocks, kStrings, kMenu};
  for (auto later = std::find(order.begin(), order.end(), refused) + 1; later != order.end(); ++later) {
    EXPECT_EQ(fHost.SuiteUse(*later).fAcquired + fHost.SuiteUse(*later).fRefused, 0) << *later;
  }
  // The modules stay started until the Shutdown: only the save-as action's suites are held.
  for (const std::string& suite : {kAccess, kBlocks, kStrings, kMenu}) {
    EXPECT_EQ(fHost.SuiteUse(suite).Held(), 0) << suite;
  }
  EXPECT_EQ(fHost.UnbalancedSuites().size(), 4u) << ::testing::PrintToString(fHost.UnbalancedSuites());
  EXPECT_EQ(fHost.LiveObjects().fStrings, 0u);

  EXPECT_EQ(fHost.SendShutdown(), refused == kAccess ? kHostSuiteNotFoundError : kHostNoError);
  EXPECT_EQ(fHost.SuiteUse(kAccess).fAcquired + fHost.SuiteUse(kAccess).fRefused, 2);
  ExpectNothingHeld();
}

INSTANTIATE_TEST_SUITE_P(EachStartupSuite, RefusedSuiteTest,
                         ::testing::Values(HostAccessSuite::kName, HostBlocksSuite::kName,
                                           HostUnicodeStringSuite::kName, HostMenuSuite::kName));

// The built module as the host loaded it, held without loading it again (LoadLibrary's module on Windows, the
// dynamic linker's elsewhere), and what it exports under a name.
class LoadedModule {
 public:
#ifdef _WIN32
  LoadedModule() {
    GetModuleHandleExW(0, std::filesystem::path(ZZ_PLUGIN_MODULE).make_preferred().wstring().c_str(), &fModule);
  }
  ~LoadedModule() {
    if (fModule != nullptr) FreeLibrary(fModule);
  }
  void* Exported(const char* name) const { return reinterpret_cast<void*>(GetProcAddress(fModule, name)); }
#else
  LoadedModule() : fModule(dlopen(ZZ_PLUGIN_MODULE, RTLD_NOW | RTLD_NOLOAD)) {}
  ~LoadedModule() {
    if (fModule != nullptr) dlclose(fModule);
  }
  void* Exported(const char* name) const { return dlsym(fModule, name); }
#endif
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  bool IsLoaded() const { return fModule != nullptr; }

 private:
#ifdef _WIN32
  HMODULE fModule = nullptr;
#else
  void* fModule;
#endif
};

TEST_F(PluginEntryTest, ModuleExportsOnlyPluginMainWhichRejectsAMissingMessage) {
  LoadedModule module;
  ASSERT_TRUE(module.IsLoaded());
  auto entry = reinterpret_cast<HostPluginEntry>(module.Exported("PluginMain"));
  EXPECT_EQ(module.Exported("_Z21DispatchPluginMessagePKcS0_Pv"), nullptr);
  EXPECT_EQ(module.Exported("_Z13FindRulerUnitt"), nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry("SP Interface", "Startup", nullptr), kHostBadParameterError);
  EXPECT_EQ(entry("AI Menu", "AI Go", nullptr), kHostBadParameterError);
  EXPECT_EQ(entry("AI Other", "Anything", nullptr), kHostNoError);
  EXPECT_EQ(entry(nullptr, nullptr, nullptr), kHostNoError);
  EXPECT_TRUE(fHost.Calls().empty());
}

}  // namespace
