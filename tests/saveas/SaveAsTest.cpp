// The save-as tool and action driven as the export dialog drives them, on the registry and the packages that
// the Zozuriror application stand-in publishes: the look-ups, the properties, one export from the request to
// the PDF in its job folder and the job that a listening stand-in journals, and every way an export fails.
// The host's part is played by TestSaveAsAction; messages go to the recording presenter.
#include <gtest/gtest.h>

#include "tests/support/PosixMapping.h"
#if ZZ_POSIX_MAPPING
#include <sys/mount.h>
#endif

#include <cerrno>
#include <cstring>
#include <iostream>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/zozuriror/ZipPackageWriter.h"
#include "core/errors/GException.h"
#include "core/files/GFileSystem.h"
#include "core/files/GSpecialFolders.h"
#include "core/messages/GStringTables.h"
#include "core/signals/GSignal.h"
#include "export/GJobFolders.h"
#include "export/GPackagePassword.h"
#include "qtcore/GQUIConversions.h"
#include "saveas/GCPTSaveAsAction.h"
#include "saveas/GCPTSaveAsOptions.h"
#include "saveas/GCPTSaveAsProperties.h"
#include "saveas/GCPTSaveAsTool.h"
#include "saveas/GCPTZozurirorHandOff.h"
#include "saveas/GCPTZozurirorLookups.h"
#include "saveas/GSaveAsErrors.h"
#include "settings/GPrefMemoryModule.h"
#include "settings/GPreferences.h"
#include "tests/support/ZozurirorStandIn.h"
#include "tests/support/DigitPattern.h"
#include "tests/support/RecordingUserMessage.h"
#include "tests/support/Watchdog.h"
#include "tests/support/WineDifferences.h"
#include "tests/support/ZozurirorStandIn.h"
#include "tests/zozuriror/RegistryTestSupport.h"
#include "qtcore/GQUIConversions.h"
#include "zozuriror/ipc/GPPIPCManager.h"
#include "zozuriror/ipc/GZozurirorJob.h"
#include "zozuriror/ipc/GZozurirorLink.h"
#include "zozuriror/registry/GPluginSettings.h"

namespace {

// The text with each backslash written as "%5C", as a file URL holds a Windows path.
std::string PercentEncodedBackslashes(const std::string& text) {
  std::string encoded;
  for (const char c : text) encoded += c == '\\' ? std::string("%5C") : std::string(1, c);
  return encoded;
}

constexpr char kTitle[] = "Export to Zozuriror error";
constexpr char kLaunchText[] =
    "Unable to automatically launch Zozuriror. Launch the Zozuriror manually and try again.";

// The host's part of the export: writes a small PDF into the job folder as the host does, or fails (refusing
// the page range among the ways), cancels or throws, as the test asks.
class TestSaveAsAction : public GCPTSaveAsAction {
 public:
  enum class Host { kWritePDF, kFail, kRefusePageRange, kCancel, kRunOutOfMemory, kThrowStandardError };

  Host host = Host::kWritePDF;
  GPathName package;  // what CreatePackage names as the package

  // What the host was given.
  std::vector<GPathName> jobFolders;
  std::vector<std::string> pageRanges;
  std::vector<GPathName> packageFolders;

  bool SaveDocumentAs(const GCPTSaveAsProperties& properties, const GPathName& jobFolder) override {
    jobFolders.push_back(jobFolder);
    pageRanges.push_back(properties.GetPageRangeFlag() == 0 ? "all" : Utf8Of(properties.GetPageRange()));
    switch (host) {
      case Host::kWritePDF: {
        GPathName pdf;
        MakeUniquePDFPath(jobFolder, "Artwork", pdf);
        std::ofstream(ToQtFilePath(pdf).toStdString(), std::ios::binary) << "%PDF-1.4\n%%EOF\n";
        SetOutputPath(pdf);
        return true;
      }
      case Host::kFail:
        SetErrorText("Plug-in Error: The host refused");
        return false;
      case Host::kRefusePageRange:
        SetErrorText("The document has no pages \"9\".", true);
        return false;
      case Host::kCancel:
        SetCancelled(true);
        return false;
      case Host::kRunOutOfMemory:
        throw GMemoryException();
      case Host::kThrowStandardError:
        throw std::length_error("basic_string::_M_create");
    }
    return false;
  }

  bool CreatePackage(const GPathName& folder) override {
    packageFolders.push_back(folder);
    SetPackagePath(package);
    return true;
  }
};

// The codes the action notified.
class OutcomeRecorder : public GObserverT<> {
 public:
  std::vector<int32_t> codes;
  void Update(GSubjectT<>* /*subject*/, int32_t code) override { codes.push_back(code); }
};

using Messages = std::vector<std::string>;  // "operation|title|text"

class SaveAsTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    fWatchdog.emplace("an export", std::chrono::seconds(120));
    fPreferences = new GPrefMemoryModule;
    GPreferences::AddModule(kPrefModuleUser, fPreferences, true);
    RegisterSaveAsErrorTexts();
    StartZozurirorLink();
    GetIPCManager()->SetDeliveryWait(GPPIPCDeliveryWait{1000, 20});
    fPresenter.emplace();
    fAction.emplace();
    fAction->Attach(&fOutcomes, -1);
    fOptions.emplace();
    fTool.emplace(*fAction, *fOptions);
  }
  void TearDown() override {
    fTool.reset();
    fOptions.reset();
    fAction.reset();
    fPresenter.reset();
    StopZozurirorLink();
    fWatchdog.reset();
    RegistryTest::TearDown();
  }

  void Publish(const std::string& name, std::vector<std::string> options = {}) const {
    std::vector<std::string> arguments{"publish", name};
    arguments.insert(arguments.end(), options.begin(), options.end());
    ASSERT_EQ(RunStandIn(arguments), 0) << name;
  }

  // One export as the dialog runs it: the Zozuriror chosen, then OK.
  void Export(const std::string& name) {
    fTool->SelectZozuriror(Utf8Text(name));
    fTool->SaveAs();
  }

  // The display name the tool gives for the name, or "(none)" when it finds none.
  std::string DisplayName(const std::string& name) {
    GString text;
    return fTool->GetZozurirorDisplayName(Utf8Text(name), text) ? Utf8Of(text) : "(none)";
  }

  Messages Shown() const {
    Messages shown;
    for (const auto& message : (*fPresenter)->messages) {
      shown.push_back(message.operation + "|" + message.title + "|" + message.text);
    }
    return shown;
  }
  static std::string Error(const std::string& text) { return std::string("ReportError|") + kTitle + "|" + text; }

  std::string JobRoot() const { return "tmp/" + Utf8Of(GetJobUserName()); }
  // The extraction folders of five digits in the temporary folder.
  std::vector<std::string> ExtractionFolders() const {
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator(Posix("tmp"))) {
      const std::string name = entry.path().filename().string();
      if (MatchesDigitPattern(name, "#####")) folders.push_back(name);
    }
    return folders;
  }
  std::string Instance() const { return Posix("instance"); }

  std::optional<Watchdog> fWatchdog;
  GPrefModule* fPreferences = nullptr;
  std::optional<ScopedRecordingUserMessage> fPresenter;
  OutcomeRecorder fOutcomes;
  std::optional<TestSaveAsAction> fAction;
  std::optional<GCPTSaveAsOptions> fOptions;
  std::optional<GCPTSaveAsTool> fTool;
};

// The journal line's value of an item ("" when absent).
std::string ItemOf(const std::string& line, const std::string& item) {
  const std::size_t start = line.find("\t" + item + "=");
  if (start == std::string::npos) return "";
  const std::size_t value = start + item.size() + 2;
  return line.substr(value, line.find('\t', value) - value);
}

TEST_F(SaveAsTest, TheTextsAreRegisteredUnderTheirNumbers) {
  const std::map<uint32_t, std::string> kTexts = {
      {30060000, "Can't acquire plug-in"},
      {30060001, "No current document"},
      {30060002, "Export as Provena PDF error"},
      {30060003, kLaunchText},
      {30060004, "Unable to retrieve PDF setting: %1"},
      {30060005, "Plug-in Error: %1"},
      {30060006, "PDF Export command not found"},
      {30060007, "Unable to execute PDF Export command"},
      {30060008, "Unable to retrieve PDF Export preferences"},
      {30060009, "Unable to read job options. Reselect the job options setting under the Printer tab and recreate the "
                 "Zozuriror again."},
      {30060010, "Unable to retrieve system file data"},
      {30060011, "Font is Missing! Correct the following font and try again:"},
      {30060012, "Fonts are Missing! Correct the following fonts and try again:"},
      {30060013, "Can't retrieve all fonts used in the document."},
      {30060014, kTitle},
      {30060015, "Create Package command not found"},
      {30060016, "Unable to execute Create Package command"},
      {30060017, "Create Package Report command not found"},
      {30060018, "Unable to execute Create Package Report command"},
      {30060019, "Unable to save current document. Save the document and try again."},
      {30060020, "Invalid document."},
      {30060021, "Unable to open document."},
      {30060022, "Book is either empty or invalid."},
      {30060023, "No current book."},
      {30060024, "The job for %1 is waiting for the Zozuriror application, which did not answer. Check that the "
                 "Zozuriror application is running and not busy; it takes the job when it answers."},
      {30060025, "Export to Zozuriror..."},
      {30060026, "Export to Zozuriror"},
      {30060027, "Its package cannot be read. Publish the Zozuriror again from the Zozuriror application, then "
                 "export again."},
      {30060028, "The PDF setting of %1 cannot be extracted into the temporary folder: %2"},
      {30060029, "The PDF setting of %1 cannot be placed in the host's PDF settings: %2"},
      {30060030, "The document has no pages %1. Choose pages the document holds, or All, and export again."},
      {30060031, "The PDF %1 cannot be written: %2"},
      {30060032, "The host did not write the PDF %1. Check that the disk has room and the folder can be written "
                 "to, then export again."},
      {30060033, "Export to Zozuriror is not available"},
      {30060034, "The plug-in could not start: %1 Correct this, then quit Illustrator and start it again."},
      {30060035, "The kernel objects %1 and %2, through which the plug-in reaches the Zozuriror application, cannot "
                 "be opened: %3"},
  };
  const GLanguageTable* english = GetLanguageTable("enUS");
  ASSERT_NE(english, nullptr);
  for (const auto& [id, text] : kTexts) {
    const GLocalString* found = english->Lookup(id);
    ASSERT_NE(found, nullptr) << id;
    EXPECT_EQ(Utf8Of(found->text), text) << id;
    EXPECT_EQ(found->text.GetEncoding(), GetWinAnsiEncoding()) << id;
  }
  EXPECT_EQ(english->Lookup(30060036), nullptr);
  EXPECT_EQ(english->Lookup(30059999), nullptr);
}

TEST_F(SaveAsTest, TheLookUpsAnswerFromTheRegistry) {
  Publish("Proofs",
          {"--key", "proofs-7", "--version", "12", "--display-name", "Proof prints", "--setting", "Bleed=true"});
  Publish("Plates", {"--plugin", "false"});
  Publish("Bare", {"--display-name", ""});

  GArray<GString> listed;
  ASSERT_TRUE(ListPluginZozurirors(listed));
  std::vector<std::string> names;
  for (int32_t i = 0; i < listed.GetCount(); ++i) names.push_back(Utf8Of(listed[i]));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Bare", "Proofs"}));

  EXPECT_EQ(DisplayName("Proofs"), "Proof prints");
  EXPECT_EQ(DisplayName("Bare"), "Bare");
  GString text;
  ASSERT_TRUE(fTool->GetZozurirorSettingsFolder("Proofs", text));
  EXPECT_EQ(Utf8Of(text), "proofs-7");
  for (const char* unknown : {"Missing", ""}) {
    EXPECT_FALSE(fTool->GetZozurirorDisplayName(unknown, text)) << unknown;
    EXPECT_FALSE(fTool->GetZozurirorSettingsFolder(unknown, text)) << unknown;
    EXPECT_FALSE(fTool->RemoveZozurirorFromPlugin(unknown)) << unknown;
    GExtractedPrinterFile printerFile;
    EXPECT_FALSE(CheckZozurirorPrinterFile(unknown, printerFile)) << unknown;
    GPrefMemoryModule settings;
    int32_t version = -1;
    EXPECT_FALSE(LoadZozuriror(unknown, printerFile, settings, version)) << unknown;
    EXPECT_EQ(version, 0) << unknown;
  }

  GExtractedPrinterFile printerFile;
  GPrefMemoryModule settings;
  int32_t version = 0;
  ASSERT_TRUE(LoadZozuriror("Proofs", printerFile, settings, version));
  EXPECT_EQ(version, 12);
  EXPECT_TRUE(GetPluginBool(settings, kPluginBleed));
  EXPECT_EQ(printerFile.GetPathName().GetName(), GString("Proofs.joboptions"));
  ASSERT_TRUE(CheckZozurirorPrinterFile("Bare", printerFile));
  EXPECT_EQ(printerFile.GetPathName().GetName(), GString("Bare.joboptions"));

  ASSERT_TRUE(fTool->RemoveZozurirorFromPlugin("Proofs"));
  GArray<GString> left;
  ASSERT_TRUE(fTool->ListPluginZozurirors(left));
  ASSERT_EQ(left.GetCount(), 1);
  EXPECT_EQ(Utf8Of(left[0]), "Bare");
  std::string listing;
  ASSERT_EQ(RunStandIn({"list"}, &listing), 0);
  EXPECT_NE(listing.find("proofs-7\n  ActorName = Proofs\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("  IsPlugin = false\n"), std::string::npos) << listing;
}

// A Zozuriror as the dialog shows it: the name, and whether its display name was found and which.
struct ShownZozuriror {
  std::string name;
  bool found = false;
  std::string displayName;
  bool operator==(const ShownZozuriror& other) const {
    return name == other.name && found == other.found && displayName == other.displayName;
  }
};
std::ostream& operator<<(std::ostream& out, const ShownZozuriror& shown) {
  return out << "'" << shown.name << "' " << (shown.found ? "as '" + shown.displayName + "'" : "not found");
}
using ShownList = std::vector<ShownZozuriror>;

// What the dialog shows: the tool's listing, then each listed name's display name.
ShownList ShownByTool(GCPTSaveAsTool& tool) {
  GArray<GString> names;
  tool.ListPluginZozurirors(names);
  ShownList shown;
  for (int32_t i = 0; i < names.GetCount(); ++i) {
    GString displayName;
    const bool found = tool.GetZozurirorDisplayName(names[i], displayName);
    shown.push_back({Utf8Of(names[i]), found, found ? Utf8Of(displayName) : ""});
  }
  return shown;
}

// The same from the registry's own look-ups, one record for each listed name: the names whose record is for
// the plug-in, shown as the record's display name or else the name; an empty name has no display name.
ShownList ShownByRecords() {
  const std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
  GArray<GString> names;
  ListZozurirorNames(*registry, names);
  ShownList shown;
  for (int32_t i = 0; i < names.GetCount(); ++i) {
    GZozurirorRecord record;
    if (!FindZozuriror(*registry, names[i], record) || !record.IsPlugin) continue;
    const std::string name = Utf8Of(names[i]);
    const std::string displayName = Utf8Of(record.ZozurirorName);
    shown.push_back({name, !name.empty(), name.empty() ? "" : displayName.empty() ? name : displayName});
  }
  return shown;
}

TEST_F(SaveAsTest, TheToolListsWhatTheRegistrysRecordsShow) {
  RegistryTest::Publish({
      {"proofs", {{"ActorName", "Proofs"}, {"ZozurirorName", "Proof prints"}, {"IsPlugin", "true"}}},
      {"plates", {{"ActorName", "Plates"}, {"ZozurirorName", "Plates"}, {"IsPlugin", "false"}}},
      {"bare", {{"ActorName", "Bare"}, {"ZozurirorName", ""}, {"IsPlugin", "true"}}},
      {"keyonly", {{"IsPlugin", "true"}}},
      {"nameless", {{"ActorName", ""}, {"ZozurirorName", "No name"}, {"IsPlugin", "true"}}},
      {"same1", {{"ActorName", "First"}, {"ZozurirorName", "Same"}, {"IsPlugin", "true"}}},
      {"same2", {{"ActorName", "Second"}, {"ZozurirorName", "Same"}, {"IsPlugin", "true"}}},
      // listed under the same name as "proofs": both show what the first of them in the registry holds
      {"again", {{"ActorName", "Proofs"}, {"ZozurirorName", "Other prints"}, {"IsPlugin", "true"}}},
  });
  {
    std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
    registry->SetValue(kZozurirorRegistrySection, BytesBuffer("broken"), Utf8Text("no dictionary block"));
    registry->Save();
  }

  const ShownList expected = ShownByRecords();
  const ShownList shown = ShownByTool(*fTool);
  EXPECT_EQ(shown, expected);
  // The free look-ups agree with both.
  GArray<GString> names;
  ASSERT_TRUE(ListPluginZozurirors(names));
  ASSERT_EQ(static_cast<size_t>(names.GetCount()), expected.size());
  for (int32_t i = 0; i < names.GetCount(); ++i) {
    const ShownZozuriror& wanted = expected[static_cast<size_t>(i)];
    EXPECT_EQ(Utf8Of(names[i]), wanted.name);
    GString displayName;
    EXPECT_EQ(GetZozurirorDisplayName(names[i], displayName), wanted.found) << wanted;
    if (wanted.found) {
      EXPECT_EQ(Utf8Of(displayName), wanted.displayName);
    }
  }
  // The cases are there: not for the plug-in, an empty display name, an empty name, colliding names.
  const auto has = [&shown](const ShownZozuriror& wanted) {
    return std::count(shown.begin(), shown.end(), wanted);
  };
  EXPECT_EQ(shown.size(), 7u);
  EXPECT_EQ(has({"Proofs", true, "Proof prints"}) + has({"Proofs", true, "Other prints"}), 2);
  EXPECT_NE(has({"Proofs", true, "Proof prints"}), 1);
  EXPECT_EQ(has({"Bare", true, "Bare"}), 1);
  EXPECT_EQ(has({"keyonly", true, "keyonly"}), 1);
  EXPECT_EQ(has({"", false, ""}), 1);
  EXPECT_EQ(has({"First", true, "Same"}), 1);
  EXPECT_EQ(has({"Second", true, "Same"}), 1);
}

TEST_F(SaveAsTest, TheDialogsDisplayNamesAreThoseOfTheListingItShows) {
  RegistryTest::Publish({
      {"proofs", {{"ActorName", "Proofs"}, {"ZozurirorName", "Before"}, {"IsPlugin", "true"}}},
      {"bare", {{"ActorName", "Bare"}, {"IsPlugin", "true"}}},
  });
  GArray<GString> names;
  ASSERT_TRUE(fTool->ListPluginZozurirors(names));
  ASSERT_EQ(names.GetCount(), 2);

  // The application changes the registry while the dialog fills its list.
  RegistryTest::Publish({
      {"proofs", {{"ActorName", "Proofs"}, {"ZozurirorName", "After"}, {"IsPlugin", "true"}}},
      {"late", {{"ActorName", "Late"}, {"ZozurirorName", "Late prints"}, {"IsPlugin", "true"}}},
  });
  {
    std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
    registry->RemoveValue(kZozurirorRegistrySection, BytesBuffer("bare"));
    registry->Save();
  }

  EXPECT_EQ(DisplayName("Proofs"), "Before");
  EXPECT_EQ(DisplayName("Bare"), "Bare");
  // A name the listing did not hold is looked up in the registry as it is now.
  EXPECT_EQ(DisplayName("Late"), "Late prints");

  // The next listing reads the registry again.
  const ShownList relisted = ShownByTool(*fTool);
  EXPECT_EQ(relisted, ShownByRecords());
  EXPECT_EQ(std::count(relisted.begin(), relisted.end(), ShownZozuriror{"Proofs", true, "After"}), 1);
  EXPECT_EQ(DisplayName("Bare"), "(none)");
}

TEST_F(SaveAsTest, PropertiesLoadTheZozurirorAndACopyHasSettingsOfItsOwn) {
  Publish("Proofs", {"--version", "12", "--setting", "Bleed=true"});
  std::optional<GCPTSaveAsProperties> properties(std::in_place, "Proofs");
  EXPECT_EQ(properties->GetPrinterFile().GetName(), GString("Proofs.joboptions"));
  EXPECT_TRUE(IsFile(properties->GetPrinterFile()));
  EXPECT_EQ(properties->GetZozurirorVersion(), 12);
  EXPECT_TRUE(GetPluginBool(properties->GetPluginSettings(), kPluginBleed));
  EXPECT_EQ(properties->GetPageRangeFlag(), 0);

  std::optional<GCPTSaveAsProperties> copy(*properties);
  SetPluginBool(copy->GetPluginSettings(), kPluginBleed, false);
  copy->SetPageRange("2-4");
  EXPECT_TRUE(GetPluginBool(properties->GetPluginSettings(), kPluginBleed));
  EXPECT_EQ(properties->GetPageRangeFlag(), 0);
  EXPECT_EQ(copy->GetPageRangeFlag(), 1);
  EXPECT_EQ(copy->GetPrinterFile(), properties->GetPrinterFile());
  EXPECT_EQ(copy->GetZozurirorVersion(), 12);

  // The decrypted preset lives as long as properties that name it, and not longer.
  ASSERT_EQ(ExtractionFolders().size(), 1u);
  properties.reset();
  EXPECT_TRUE(IsFile(copy->GetPrinterFile()));
  copy.reset();
  EXPECT_TRUE(ExtractionFolders().empty());

  const GCPTSaveAsProperties unknown("Missing");
  EXPECT_TRUE(unknown.GetPrinterFile().IsEmpty());
  EXPECT_EQ(unknown.GetZozurirorVersion(), 0);
  EXPECT_FALSE(unknown.GetPluginSettings().HasValue(kPluginSettingsSection, kPluginUserSettings));
}

TEST_F(SaveAsTest, AZozurirorThatThrowsWhileLoadingIsNotLoaded) {
  Publish("Proofs", {"--version", "12", "--setting", "Bleed=true"});
  GPreferences::SetString(kPrefModuleUser, "ZozurirorPackages", "PasswordText", "not hex");
  std::optional<GCPTSaveAsProperties> properties;
  ASSERT_NO_THROW(properties.emplace("Proofs"));
  EXPECT_TRUE(properties->GetPrinterFile().IsEmpty());
  EXPECT_EQ(properties->GetZozurirorVersion(), 0);
  EXPECT_FALSE(GetPluginBool(properties->GetPluginSettings(), kPluginBleed));
  EXPECT_NO_THROW(fTool->SelectZozuriror("Proofs"));
}

TEST_F(SaveAsTest, AnExportWritesThePDFIntoTheJobFolderAndARunningInstanceJournalsTheJob) {
  Publish("Proofs");
  ListeningStandIn instance(Instance(), {});
  ASSERT_TRUE(instance.IsReady());
  fTool->SelectZozuriror("Proofs");
  fTool->SetPageRange("1-3");
  fTool->SaveAs();
  EXPECT_EQ(fOutcomes.codes, (std::vector<int32_t>{GCPTSaveAsAction::kExportSucceeded}));
  EXPECT_EQ(Shown(), Messages{});
  ASSERT_EQ(fAction->jobFolders.size(), 1u);
  EXPECT_EQ(fAction->jobFolders[0], Path(JobRoot() + "/Proofs"));
  EXPECT_EQ(fAction->pageRanges, (std::vector<std::string>{"1-3"}));
  EXPECT_EQ(fAction->GetOutputPath(), Path(JobRoot() + "/Proofs/Artwork.pdf"));
  EXPECT_EQ(Utf8Of(fAction->GetZozurirorName()), "Proofs");
  EXPECT_TRUE(fAction->packageFolders.empty());  // the Zozuriror wants no package

  ASSERT_TRUE(EventuallyHolds([&] { return instance.Journal().size() == 1; }));
  const std::string job = instance.Journal()[0];
  EXPECT_EQ(ItemOf(job, "UserName"), Utf8Of(GetJobUserName()));
  EXPECT_EQ(ItemOf(job, "JobPath"), Utf8Of(fAction->GetOutputPath().GetPlatformText()));
  EXPECT_EQ(ItemOf(job, "PrinterName"), "Proofs");
  EXPECT_EQ(ItemOf(job, "PortName"), "10987");
  EXPECT_EQ(ItemOf(job, "CopyCount"), "1");
  EXPECT_EQ(ItemOf(job, "PrinterID"), "");
  EXPECT_EQ(ItemOf(job, "status"), "ok");

  // The same document again: the same job folder, a new subfolder of five digits for the second PDF.
  fTool->SaveAs();
  EXPECT_EQ(fOutcomes.codes, (std::vector<int32_t>{11, 11}));
  ASSERT_EQ(fAction->jobFolders.size(), 2u);
  EXPECT_EQ(fAction->jobFolders[1], fAction->jobFolders[0]);
  const GPathName second = fAction->GetOutputPath();
  EXPECT_EQ(second.GetParent().GetParent(), Path(JobRoot() + "/Proofs"));
  EXPECT_TRUE(MatchesDigitPattern(Utf8Of(second.GetParent().GetName()), "#####"));
  EXPECT_EQ(second.GetName(), GString("Artwork.pdf"));
  EXPECT_TRUE(Exists(JobRoot() + "/Proofs/Artwork.pdf"));
  ASSERT_TRUE(EventuallyHolds([&] { return instance.Journal().size() == 2; }));
  EXPECT_EQ(ItemOf(instance.Journal()[1], "JobPath"), Utf8Of(second.GetPlatformText()));
  EXPECT_EQ(Shown(), Messages{});
}

TEST_F(SaveAsTest, WithoutARunningInstanceTheUserIsToldToLaunchTheZozuriror) {
  Publish("Proofs");
  fTool->SelectZozuriror("Proofs");
  EXPECT_EQ(fTool->SaveAs(), GCSPUExportOutcome::kFailed);
  EXPECT_EQ(fOutcomes.codes, (std::vector<int32_t>{GCPTSaveAsAction::kExportSucceeded}));
  EXPECT_TRUE(IsFile(fAction->GetOutputPath()));
  EXPECT_EQ(Shown(), Messages{Error(kLaunchText)});
  EXPECT_EQ(GetIPCManager()->GetPendingCount(), 0);  // no job left waiting for an instance
}

TEST_F(SaveAsTest, AJobLeftWaitingForAnInstanceThatDoesNotAnswerIsToldUnderTheNameTheUserSees) {
  Publish("Proofs", {"--display-name", "Proof prints"});
  ListeningStandIn deaf(Instance(), {"--no-drain"});
  ASSERT_TRUE(deaf.IsReady());
  Export("Proofs");
  EXPECT_EQ(fOutcomes.codes, (std::vector<int32_t>{GCPTSaveAsAction::kExportSucceeded}));
  EXPECT_EQ(Shown(), Messages{Error("The job for Proof prints is waiting for the Zozuriror application, which did "
                                    "not answer. Check that the Zozuriror application is running and not busy; it "
                                    "takes the job when it answers.")});
}

TEST_F(SaveAsTest, APackageWithoutAPrinterFileIsReportedUnderTheDisplayNameWithTheNextStep) {
  {
    ZipPackageWriter writer(Path("no-preset.zip"));
    ASSERT_TRUE(writer.IsOpen());
    ASSERT_TRUE(writer.AddEntry("Project/Project.prefs", "[PluginSettings]\nBleed=true\n",
                                Utf8Of(GetZozurirorPackagePassword())));
    ASSERT_TRUE(writer.Close());
  }
  Publish("No preset", {"--key", "nopreset", "--display-name", "Proofs without a preset", "--item",
                        "ContextFilePath=" + Utf8Of(Path("no-preset.zip").GetPathString())});
  Export("No preset");
  EXPECT_EQ(fOutcomes.codes, (std::vector<int32_t>{GCPTSaveAsAction::kExportFailed}));
  const std::string expected =
      "Unable to retrieve PDF setting: Proofs without a preset\nIts package cannot be read. Publish the Zozuriror "
      "again from the Zozuriror application, then export again.";
  EXPECT_EQ(Shown(), Messages{Error(expected)});
  EXPECT_EQ(Utf8Of(fAction->GetErrorText()), expected);
  EXPECT_TRUE(fAction->jobFolders.empty());  // no PDF is written
}

#if ZZ_POSIX_MAPPING
// A small tmpfs mounted for a test and unmounted with it, for a disk that is full or read-only, which root
// cannot have otherwise (it writes into folders without write permission); mounting needs a system that lets
// this process mount.
class ScopedSmallDisk {
 public:
  ScopedSmallDisk(const std::string& folder, bool readOnly) : fFolder(folder) {
    std::filesystem::create_directories(folder);
    if (mount("tmpfs", folder.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, "size=64k") == 0) {
      fMounted = true;
    } else {
      fError = std::strerror(errno);
    }
  }
  ~ScopedSmallDisk() {
    if (fMounted) umount2(fFolder.c_str(), MNT_DETACH);
  }
  ScopedSmallDisk(const ScopedSmallDisk&) = delete;
  ScopedSmallDisk& operator=(const ScopedSmallDisk&) = delete;

  bool IsMounted() const { return fMounted; }
  const std::string& Error() const { return fError; }
  // Writes into the disk until it has no room left.
  void Fill() const {
    std::ofstream filler(fFolder + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (int i = 0; i < 64 && filler.write(block.data(), static_cast<std::streamsize>(block.size())); ++i) {
      filler.flush();
    }
  }

 private:
  std::string fFolder;
  bool fMounted = false;
  std::string fError;
};
#endif

// The host's temporary folder cannot take the package's PDF setting: the user is told that it is the
// temporary folder, not the Zozuriror, under the name the user picked, with the system's reason and the path.
// A full or read-only disk is a small tmpfs, on the POSIX mapping only.
TEST_F(SaveAsTest, ATemporaryFolderThatTakesNoFilesIsNamedWithTheSystemsReason) {
  Publish("Proofs", {"--display-name", "Proofs on the press"});
  enum class Disk { kFileInItsPlace, kReadOnly, kFull };
  struct Case {
    const char* what;
    Disk disk;
    const char* reason;  // the system's reason, after the path
  };
  const std::vector<Case> cases = {
      {"a file where the folder should be", Disk::kFileInItsPlace, PathNotFoundText()},
#if ZZ_POSIX_MAPPING
      {"a read-only disk", Disk::kReadOnly, "The media is write protected."},
      {"a disk that is full", Disk::kFull, "There is not enough space on the disk."},
#endif
  };
  int number = 0;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    const std::string folder = "temporary-" + std::to_string(++number);
    if (each.disk == Disk::kFileInItsPlace) {
      WriteFile(folder, "a file where the temporary folder belongs");
    }
#if ZZ_POSIX_MAPPING
    std::optional<ScopedSmallDisk> disk;
    if (each.disk != Disk::kFileInItsPlace) {
      disk.emplace(Posix(folder), each.disk == Disk::kReadOnly);
      if (!disk->IsMounted()) {
        std::cout << "[  SKIPPED ] " << each.what << ": cannot mount a small tmpfs here (" << disk->Error() << ")\n";
        continue;
      }
      if (each.disk == Disk::kFull) disk->Fill();
    }
#endif
    SetSpecialFolder(kSpecialFolderTemporary, Path(folder));
    (*fPresenter)->messages.clear();
    Export("Proofs");
    const Messages shown = Shown();
    ASSERT_FALSE(shown.empty());
    const std::string& text = shown.front();
    EXPECT_NE(text.find("The PDF setting of Proofs on the press cannot be extracted into the temporary folder: " +
                        Utf8Of(Path(folder).GetPathString())),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(each.reason), std::string::npos) << text;
    EXPECT_EQ(text.find("Unable to retrieve PDF setting"), std::string::npos) << text;
  }
}

TEST_F(SaveAsTest, AFailedExportShowsTheHostsTextAndTheNextGoodOneClearsIt) {
  Publish("Proofs");
  ListeningStandIn instance(Instance(), {});
  ASSERT_TRUE(instance.IsReady());
  fAction->host = TestSaveAsAction::Host::kFail;
  Export("Proofs");
  EXPECT_EQ(Shown(), Messages{Error("Plug-in Error: The host refused")});
  EXPECT_EQ(Utf8Of(fAction->GetErrorText()), "Plug-in Error: The host refused");

  fAction->host = TestSaveAsAction::Host::kWritePDF;
  fTool->SaveAs();
  EXPECT_EQ(fOutcomes.codes, (std::vector<int32_t>{12, 11}));
  EXPECT_TRUE(fAction->GetErrorText().IsEmpty());
  EXPECT_EQ(Shown().size(), 1u);
  ASSERT_TRUE(EventuallyHolds([&] { return instance.Journal().size() == 1; }));
}

// SaveAs tells the dialog how the export ended: done when the job was handed over or the save cancelled, the
// page range refused when the host refused the pages, failed for every other failure the user was told of.
TEST_F(SaveAsTest, SaveAsTellsHowTheExportEnded) {
  Publish("Proofs");
  ListeningStandIn instance(Instance(), {});
  ASSERT_TRUE(instance.IsReady());
  using Host = TestSaveAsAction::Host;
  const struct {
    Host host;
    GCSPUExportOutcome outcome;
  } cases[] = {
      {Host::kWritePDF, GCSPUExportOutcome::kDone},
      {Host::kCancel, GCSPUExportOutcome::kDone},
      {Host::kRefusePageRange, GCSPUExportOutcome::kPageRangeRefused},
      {Host::kFail, GCSPUExportOutcome::kFailed},
      {Host::kRefusePageRange, GCSPUExportOutcome::kPageRangeRefused},
      {Host::kRunOutOfMemory, GCSPUExportOutcome::kFailed},  // the refusal before it is forgotten
      {Host::kWritePDF, GCSPUExportOutcome::kDone},
  };
  fTool->SelectZozuriror("Proofs");
  for (size_t i = 0; i < std::size(cases); ++i) {
    fAction->host = cases[i].host;
    EXPECT_EQ(fTool->SaveAs(), cases[i].outcome) << "export " << i;
  }
  EXPECT_EQ(Shown().size(), 4u);  // each failure was told
}

TEST_F(SaveAsTest, ACancelledSaveNotifiesCancelledAndShowsNothing) {
  Publish("Proofs");
  fAction->host = TestSaveAsAction::Host::kCancel;
  Export("Proofs");
  fTool->SaveAs();
  EXPECT_EQ(fOutcomes.codes, (std::vector<int32_t>{13, 13}));
  EXPECT_FALSE(fAction->IsCancelled());
  EXPECT_EQ(Shown(), Messages{});
}

TEST_F(SaveAsTest, TheCancelRequestMarksTheRunAndADisabledActionIgnoresRequests) {
  Publish("Proofs");
  fTool->SelectZozuriror("Proofs");
  GetSignal<GCPTSaveAsProperties>(kCancelSignal).Emit(*fTool->GetProperties());
  EXPECT_TRUE(fAction->IsCancelled());
  EXPECT_EQ(Utf8Of(fAction->GetZozurirorName()), "Proofs");
  EXPECT_TRUE(fOutcomes.codes.empty());
  EXPECT_TRUE(fAction->jobFolders.empty());

  fAction->SetEnabled(false);
  fTool->SaveAs();
  EXPECT_TRUE(fOutcomes.codes.empty());
  EXPECT_TRUE(fAction->jobFolders.empty());
  EXPECT_EQ(Shown(), Messages{});
}

// A job root that is a link is refused with the framework's exception, which ends the export with its text.
TEST_F(SaveAsTest, AnExceptionOfTheFrameworkEndsTheExportAsAFailedOneWithItsFullText) {
  ZZ_SKIP_UNDER_WINE("Wine makes no symbolic links");
  Publish("Proofs");
  std::filesystem::create_directories(Posix("elsewhere"));
  std::filesystem::create_directory_symlink(Posix("elsewhere"), Posix(JobRoot()));
  ASSERT_NO_THROW(Export("Proofs"));
  EXPECT_EQ(fOutcomes.codes, (std::vector<int32_t>{GCPTSaveAsAction::kExportFailed}));
  const std::string refused = "The job folder " + Utf8Of(Path(JobRoot()).GetDisplayText()) +
                              " is a link or belongs to another user; no PDF is written there.";
  EXPECT_EQ(Shown(), Messages{Error(refused)});
  EXPECT_EQ(Utf8Of(fAction->GetErrorText()), refused);
}

TEST_F(SaveAsTest, FailuresThrownDuringAnExportEndAsAFailedExportWithTheirFullText) {
  Publish("Proofs");
  fTool->SelectZozuriror("Proofs");
  fAction->host = TestSaveAsAction::Host::kRunOutOfMemory;
  ASSERT_NO_THROW(fTool->SaveAs());
  EXPECT_EQ(fOutcomes.codes, (std::vector<int32_t>{12}));
  EXPECT_EQ(Shown().back(), Error("Out of memory"));

  fAction->host = TestSaveAsAction::Host::kThrowStandardError;
  ASSERT_NO_THROW(fTool->SaveAs());
  EXPECT_EQ(fOutcomes.codes, (std::vector<int32_t>{12, 12}));
  EXPECT_EQ(Shown().back(), Error("basic_string::_M_create"));
}

TEST_F(SaveAsTest, OKWithoutAZozurirorReportsThatNoPDFSettingCanBeRetrieved) {
  fTool->SaveAs();  // nothing chosen yet
  fTool->SelectZozuriror("");
  fTool->SaveAs();
  EXPECT_EQ(fOutcomes.codes, (std::vector<int32_t>{12, 12}));
  EXPECT_EQ(Shown(), (Messages{Error("Unable to retrieve PDF setting: "), Error("Unable to retrieve PDF setting: ")}));
  EXPECT_TRUE(fAction->jobFolders.empty());
}

TEST_F(SaveAsTest, AZozurirorNameMakesOneJobFolderInsideTheJobRootAndTheJobKeepsTheName) {
  // (The stand-in names the preset after the Zozuriror, so the package is that of an ordinary one.)
  Publish("Proofs");
  Publish("../../Escape", {"--key", "escape", "--item", "ContextFilePath=" + InCache("Settings/Proofs/Proofs.zip")});
  ListeningStandIn instance(Instance(), {});
  ASSERT_TRUE(instance.IsReady());
  Export("../../Escape");
  EXPECT_EQ(fOutcomes.codes, (std::vector<int32_t>{GCPTSaveAsAction::kExportSucceeded}));
  ASSERT_EQ(fAction->jobFolders.size(), 1u);
  EXPECT_EQ(fAction->jobFolders[0], Path(JobRoot() + "/.._.._Escape"));
  EXPECT_TRUE(Exists(JobRoot() + "/.._.._Escape/Artwork.pdf"));
  EXPECT_FALSE(Exists("Escape"));
  ASSERT_TRUE(EventuallyHolds([&] { return instance.Journal().size() == 1; }));
  EXPECT_EQ(ItemOf(instance.Journal()[0], "PrinterName"), "../../Escape");
}

TEST_F(SaveAsTest, ExtractionFoldersGoOnceTheirFilesAreNoLongerNeeded) {
  Publish("Proofs");
  Publish("Plates");
  fTool->SelectZozuriror("Plates");
  fTool->SelectZozuriror("Proofs");  // the former choice lets go of its preset
  EXPECT_EQ(ExtractionFolders().size(), 1u);
  fTool->SaveAs();
  EXPECT_EQ(fOutcomes.codes, (std::vector<int32_t>{GCPTSaveAsAction::kExportSucceeded}));
  EXPECT_EQ(ExtractionFolders().size(), 1u);  // the check during the export kept nothing
  fTool.reset();
  fAction.reset();
  EXPECT_TRUE(ExtractionFolders().empty());
  // Nothing is left for the clean-up of the next start either.
  GDictionary list(kSettingsTableSize);
  fPreferences->GetSection("SmartFileList", list);
  EXPECT_EQ(EntriesOf(list).count("FilePathName_1"), 0u);
  EXPECT_EQ(EntriesOf(list).size(), 1u);  // "MaxCount"
}

TEST_F(SaveAsTest, ThePackageGoesAsAPathOrFromVersion637640AsAFileURL) {
  const GPathName package(Path(), Utf8Text("Job files/Paket \xc3\xbc.zip"));
  const std::string platform = Utf8Of(package.GetPlatformText());
  // The path in decoded form, every character but the unreserved ones percent-encoded as UTF-8.
  const std::string url = "file:" + PercentEncodedBackslashes(Utf8Of(Path().GetPlatformText())) +
                          "%5CJob%20files%5CPaket%20%C3%BC.zip?isinddpkg=true";
  const struct {
    int32_t version;
    std::string text;
  } kCases[] = {
      {0, platform}, {665, platform}, {666, url}, {667, platform}, {637639, platform}, {637640, url}, {1000000, url},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Utf8Of(MakePackageHandOffText(package, c.version)), c.text) << c.version;
  }
}

TEST_F(SaveAsTest, AZozurirorThatWantsThePackageGetsItAfterThePDFAndNeverAnEmptyOne) {
  Publish("Books", {"--version", "637640", "--setting", "IncludeFilePackage=true"});
  ListeningStandIn instance(Instance(), {});
  ASSERT_TRUE(instance.IsReady());
  fAction->package = Path("Books package");
  Export("Books");
  EXPECT_EQ(fOutcomes.codes, (std::vector<int32_t>{GCPTSaveAsAction::kExportSucceeded}));
  EXPECT_EQ(fAction->packageFolders, (std::vector<GPathName>{Path(JobRoot() + "/Books")}));
  EXPECT_EQ(Shown(), Messages{});
  ASSERT_TRUE(EventuallyHolds([&] { return instance.Journal().size() == 2; }));
  EXPECT_EQ(ItemOf(instance.Journal()[0], "JobPath"), Utf8Of(fAction->GetOutputPath().GetPlatformText()));
  EXPECT_EQ(ItemOf(instance.Journal()[1], "JobPath"),
            Utf8Of(MakePackageHandOffText(fAction->package, 637640)));

  // A host that wrote no package: the PDF goes, and the user learns that the package did not. Jobs are taken
  // in the order they were sent, so the PDF of the next export follows this one's at once.
  fAction->package = GPathName();
  fTool->SaveAs();
  EXPECT_EQ(Shown(), Messages{Error(kLaunchText)});
  const std::string unpackaged = Utf8Of(fAction->GetOutputPath().GetPlatformText());
  fAction->package = Path("Books package");
  fTool->SaveAs();
  ASSERT_TRUE(EventuallyHolds([&] { return instance.Journal().size() == 5; }));
  EXPECT_EQ(ItemOf(instance.Journal()[2], "JobPath"), unpackaged);
  EXPECT_EQ(ItemOf(instance.Journal()[3], "JobPath"), Utf8Of(fAction->GetOutputPath().GetPlatformText()));
}

TEST_F(SaveAsTest, TheToolOffersTheHostsOptionsAndLeavesTheActionWhenItEnds) {
  fOptions->SetOption(kOptionPageRange, true);
  fOptions->SetOption(kOptionSlugArea, false);
  EXPECT_TRUE(fTool->IsOptionEnabled(kOptionPageRange));
  EXPECT_FALSE(fTool->IsOptionEnabled(kOptionSlugArea));
  EXPECT_FALSE(fTool->IsOptionEnabled(kOptionIncludeFilePackage));  // not named: off
  EXPECT_EQ(fAction->GetObserverCount(), 2);
  fTool.reset();
  EXPECT_EQ(fAction->GetObserverCount(), 1);
  EXPECT_EQ(Utf8Of(fAction->GetMenuText()), "Export to Zozuriror...");
  EXPECT_EQ(Utf8Of(fAction->GetTitle()), "Export to Zozuriror");
}

// The tool's listing over a damaged registry: the Zozurirors that can be read, and the damage with the file's
// path for the dialog's notice; over a whole registry no damage.
TEST_F(SaveAsTest, TheToolsListingTellsADamagedRegistryAndListsWhatCanBeRead) {
  for (const Damage damage : kDamages) {
    std::filesystem::remove_all(Posix(kRegistryFolder));
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta"}) Publish(name);
    GArray<GString> names;
    GString file;
    fTool->ListPluginZozurirors(names);
    EXPECT_FALSE(fTool->IsListedRegistryDamaged(file));
    ASSERT_EQ(names.GetCount(), 4);

    DamageRegistry(damage);
    const std::vector<std::string> readable = ListedNames(*OpenZozurirorRegistry());
    names.RemoveAll();
    fTool->ListPluginZozurirors(names);
    ASSERT_TRUE(fTool->IsListedRegistryDamaged(file)) << NameOf(damage);
    EXPECT_EQ(Utf8Of(file), Utf8Of(GetZozurirorRegistryPath().GetDisplayText()));
    std::vector<std::string> listed;
    for (int32_t i = 0; i < names.GetCount(); ++i) listed.push_back(Utf8Of(names[i]));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, readable) << NameOf(damage);
    EXPECT_EQ(listed.empty(), damage != Damage::kCut) << NameOf(damage);
  }
}

}  // namespace
