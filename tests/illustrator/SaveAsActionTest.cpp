// The Illustrator save-as action linked into the test, driven by the host stand-in's suites: the parameters
// it gives the save-as event, the PDF the host writes from them, the texts of the host's answers, refused
// suites, and the preset copies in the host's PDF settings folder. Zozurirors are published with the
// Zozuriror application stand-in.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "tests/support/PosixMapping.h"
#include "tests/support/WineDifferences.h"
#if ZZ_POSIX_MAPPING
#include <sys/resource.h>
#endif

#include <chrono>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "apps/host/HostSaveDocumentAs.h"
#include "apps/host/StandInHost.h"
#include "core/files/GSpecialFolders.h"
#include "illustrator/GAICSHostCodes.h"
#include "illustrator/GAICSPlugin.h"
#include "illustrator/GAICSPresetEntry.h"
#include "illustrator/GAICSSaveAsAction.h"
#include "saveas/GCPTSaveAsProperties.h"
#include "saveas/GSaveAsErrors.h"
#include "settings/GPrefMemoryModule.h"
#include "settings/GPreferences.h"
#include "tests/support/ZozurirorStandIn.h"
#include "tests/support/DigitPattern.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/TempHome.h"
#include "tests/support/Watchdog.h"
#include "zozuriror/registry/GPluginSettings.h"

namespace {

std::string FileContents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A played parameter as "key=value"; host strings show only their key, the preset name its form.
std::string Describe(const HostActionValue& value) {
  std::string key;
  for (int shift = 24; shift >= 0; shift -= 8) key += static_cast<char>(value.fKey >> shift);
  switch (value.fType) {
    case HostActionValue::Type::kInteger: return key + "=" + std::to_string(value.fInteger);
    case HostActionValue::Type::kBoolean: return key + (value.fBoolean ? "=true" : "=false");
    case HostActionValue::Type::kHostString: return key;
    case HostActionValue::Type::kText:
      if (value.fKey == kHostPresetNameKey) {
        return key + (MatchesDigitPattern(value.fText, "[Talvaro_Zozuriror_PDF#####]") ? "=[preset]" : "=" + value.fText);
      }
      return key + "=" + value.fText;
  }
  return key;
}

class SaveAsActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fHost.UsePluginEntry(&DispatchPluginMessage);
    fHost.OpenDocument(ZZ_SAMPLE_DOCUMENT);
    ASSERT_EQ(fHost.SendStartup(), kHostNoError);
    // Each test makes the action itself once its Zozurirors are published, not the one of the start-up.
    DeleteSaveAsAction();
    // The plug-in's own prefs module, which remembers the preset copies; the shut-down releases it.
    GPreferences::AddModule(kPrefModuleUser, new GPrefMemoryModule, true);
    RegisterSaveAsErrorTexts();
    WriteFile("Proof.joboptions", "<< /Proof 1 >>");
    PublishZozuriror({"Proofs", "--preset", Path("Proof.joboptions")});
    fJobFolder = GPathName(GPathName(kSpecialFolderTemporary), "Proofs");
  }

  void TearDown() override {
    DeleteSaveAsAction();
    EXPECT_EQ(PresetCopies().size(), 0u) << "the action's end leaves no copy";
    EXPECT_EQ(fHost.SendShutdown(), kHostNoError);
    EXPECT_EQ(fHost.UnbalancedSuites(), std::vector<std::string>{});
    EXPECT_EQ(fHost.LiveObjects().Total(), 0u);
  }

  std::string Path(const std::string& relative) const { return fHome.Root() + "/" + relative; }
  void WriteFile(const std::string& relative, const std::string& contents) const {
    std::ofstream(Path(relative), std::ios::binary) << contents;
  }

  // The preset copies in the host's PDF settings folder, each with its contents.
  static std::vector<std::string> PresetCopies() {
    std::vector<std::string> copies;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(GetHostPdfSettingsFolder(), ignored)) {
      const std::string name = entry.path().filename().string();
      if (MatchesDigitPattern(name, "Talvaro_Zozuriror_PDF#####.joboptions")) {
        copies.push_back(entry.path().generic_string());
      }
    }
    return copies;
  }

  // One export of the properties into the job folder; every host object is given back whatever happened.
  bool Export(const GCPTSaveAsProperties& properties) {
    const bool saved = fAction->SaveDocumentAs(properties, fJobFolder);
    const HostObjectCounts live = fHost.LiveObjects();
    EXPECT_EQ(live.Total() - live.fAccessHandles, 0u) << "the access handle stays until the shut-down";
    return saved;
  }

  std::vector<std::string> PlayedParameters() const {
    std::vector<std::string> played;
    for (const HostActionValue& value : fHost.PlayedParameters()) played.push_back(Describe(value));
    return played;
  }

  TempHome fHome;
  Watchdog fWatchdog{"a save-as action test", std::chrono::seconds(120)};
  StandInHost fHost;
  GPathName fJobFolder;
  GAICSSaveAsAction* fAction = nullptr;
};

// The settings of one case of the parameter table.
struct ParameterCase {
  const char* fWhat;
  int32_t fBleedChoice;
  double fBleed;  // every side
  bool fMarks;    // trim, registration, colour bars and page information
  double fMarkOffset;
  const char* fRange;  // null: every page
  std::vector<std::string> fExpected;  // between "gprm" and "name"
};

TEST_F(SaveAsActionTest, GivesTheHostTheParametersOfTheZozurirorsSettingsInOrder) {
  fAction = CreateSaveAsAction();
  const ParameterCase cases[] = {
      {"no bleed, no marks", kBleedNotSet, 8.9, false, 0, nullptr, {}},
      {"bleed values, truncated", kBleedValueSet, 8.9, false, 0, nullptr, {"btop=8", "bbtm=8", "blft=8", "brht=8"}},
      {"a negative bleed becomes 0", kBleedValueSet, -3, false, 0, nullptr, {"btop=0", "bbtm=0", "blft=0", "brht=0"}},
      {"the document's bleed", kBleedUseDocSettingsSet, 8.9, false, 0, nullptr, {"bdoc=true"}},
      {"marks with an offset below 1", kBleedNotSet, 0, true, 0.5, nullptr,
       {"ptrm=true", "preg=true", "pclb=true", "ppgi=true", "post=0"}},
      {"marks without an offset", kBleedNotSet, 0, true, 0, nullptr, {"ptrm=true", "preg=true", "pclb=true", "ppgi=true"}},
      {"a page range", kBleedNotSet, 0, false, 0, "1", {"smab=true", "sall=false", "sran=1"}},
  };
  for (const ParameterCase& c : cases) {
    SCOPED_TRACE(c.fWhat);
    GCPTSaveAsProperties properties("Proofs");
    GSettingsInterface& settings = properties.GetPluginSettings();
    SetBleedChoice(settings, c.fBleedChoice);
    for (const char* key : {kPluginBleedTopValue, kPluginBleedBottomValue, kPluginBleedInsideValue, kPluginBleedOutsideValue}) {
      SetPluginDouble(settings, key, c.fBleed);
    }
    for (const char* key : {kPluginTrim, kPluginPrinterRegistration, kPluginColorBars, kPluginPageInfo}) {
      SetPluginBool(settings, key, c.fMarks);
    }
    SetPluginDouble(settings, kPluginMarkOffset, c.fMarkOffset);
    if (c.fRange) properties.SetPageRange(c.fRange);
    ASSERT_TRUE(Export(properties)) << Utf8Of(fAction->GetErrorText());
    std::vector<std::string> expected = {"frmt=PDF File Format", "gprm=false"};
    expected.insert(expected.end(), c.fExpected.begin(), c.fExpected.end());
    expected.insert(expected.end(), {"name", "optn=0", "opnm=[preset]"});
    EXPECT_EQ(PlayedParameters(), expected);
    EXPECT_TRUE(fAction->GetErrorText().IsEmpty());
  }
}

TEST_F(SaveAsActionTest, TheHostWritesThePagesAndBoxesIntoTheJobFolderAndASecondExportBesideIt) {
  const std::string document = Path("Leaflet.ai");
  WriteFile("Leaflet.ai", "no PDF");
  fHost.OpenDocument(document);
  fHost.SetDocumentPages({4, 300, 500, 0});
  fAction = CreateSaveAsAction();
  GCPTSaveAsProperties properties("Proofs");
  SetBleedChoice(properties.GetPluginSettings(), kBleedValueSet);
  SetPluginDouble(properties.GetPluginSettings(), kPluginBleedTopValue, 6.5);
  properties.SetPageRange("1-2,4");
  ASSERT_TRUE(Export(properties)) << Utf8Of(fAction->GetErrorText());

  ASSERT_TRUE(fHost.WrittenPdf());
  const std::filesystem::path first = fHost.WrittenPdf()->fPath;
  EXPECT_EQ(Utf8Of(fAction->GetOutputPath().GetName()), "Leaflet.pdf");
  EXPECT_EQ(std::filesystem::path(fHost.WrittenPdf()->fPath).filename(), "Leaflet.pdf");
  QPDF pdf;
  pdf.processFile(fHost.WrittenPdf()->fPath.c_str());
  auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
  ASSERT_EQ(pages.size(), 3u);
  const auto bleed = pages[0].getObjectHandle().getKey("/BleedBox").getArrayAsRectangle();
  EXPECT_EQ(bleed.ury, 506);
  EXPECT_EQ(bleed.lly, 0);
  // The host received the preset copy by its bracketed name, and its contents.
  auto information = pdf.getTrailer().getKey("/Info");
  EXPECT_EQ(information.getKey("/HostPageRange").getUTF8Value(), "1-2,4");
  EXPECT_EQ(information.getKey("/HostPreset").getUTF8Value(),
            Utf8Of(fAction->FindPreset("Proofs")->GetPresetName()));

  ASSERT_TRUE(Export(properties));
  const std::filesystem::path second = fHost.WrittenPdf()->fPath;
  EXPECT_EQ(second.filename(), "Leaflet.pdf");
  EXPECT_TRUE(MatchesDigitPattern(second.parent_path().filename().string(), "#####")) << second;
  EXPECT_EQ(second.parent_path().parent_path(), first.parent_path());
  EXPECT_TRUE(std::filesystem::exists(first));
}

TEST_F(SaveAsActionTest, AnUntitledDocumentExportsAsUntitled) {
  fHost.OpenUntitledDocument();
  fAction = CreateSaveAsAction();
  ASSERT_TRUE(Export(GCPTSaveAsProperties("Proofs"))) << Utf8Of(fAction->GetErrorText());
  EXPECT_EQ(Utf8Of(fAction->GetOutputPath().GetName()), "Untitled.pdf");
}

TEST_F(SaveAsActionTest, EveryHostAnswerLeavesItsText) {
  fAction = CreateSaveAsAction();
  struct AnswerCase {
    HostError fCode;
    const char* fText;
    bool fCancelled;
  };
  const AnswerCase cases[] = {
      {HostCode("DOC?"), "Plug-in Error: No current document", false},
      {HostCode("!Acq"), "Plug-in Error: Can't acquire plug-in", false},
      {HostCode("!IMP"), "Plug-in Error: Not Implemented", false},
      {HostCode("!MEM"), "Plug-in Error: Out of memory", false},
      {HostCode("PARM"), "Plug-in Error: Invalid value passed a parameter", false},
      // The preset entry has no message for "EN?P" in this host: the generic text, never an empty one.
      {HostCode("EN?P"), "Plug-in Error: An unknown error has occurred", false},
      {HostCode("S!Fd"), "Plug-in Error: An unknown error has occurred", false},
      {HostCode("STOP"), "", true},
      {HostCode("stop"), "", true},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.fText);
    fHost.ForceSaveResult(c.fCode);
    GCPTSaveAsProperties properties("Proofs");
    EXPECT_FALSE(Export(properties));
    EXPECT_EQ(Utf8Of(fAction->GetErrorText()), c.fText);
    EXPECT_EQ(fAction->IsCancelled(), c.fCancelled);
    EXPECT_FALSE(fAction->IsPageRangeRefused());  // no range was asked for
    EXPECT_FALSE(fHost.WrittenPdf());
  }
}

// The host's refusals that the plug-in can explain say what failed and why: pages the document does not have,
// and a PDF the host could not write, with the file system's reason for it when there is one.
TEST_F(SaveAsActionTest, ARefusedPageRangeAndAnUnwrittenPDFSayWhy) {
  fAction = CreateSaveAsAction();
  GCPTSaveAsProperties beyond("Proofs");
  beyond.SetPageRange("9");  // the sample document has four pages
  EXPECT_FALSE(Export(beyond));
  EXPECT_EQ(Utf8Of(fAction->GetErrorText()),
            "The document has no pages \"9\". Choose pages the document holds, or All, and export again.");
  EXPECT_TRUE(fAction->IsPageRangeRefused());
  EXPECT_TRUE(fAction->GetOutputPath().IsEmpty());

  // A document whose PDF name is 256 bytes long: the host cannot create the file.
  const std::string longName = Path(std::string(252, 'x') + ".ai");
  std::filesystem::copy_file(ZZ_SAMPLE_DOCUMENT, longName);
  fHost.OpenDocument(longName);
  EXPECT_FALSE(Export(GCPTSaveAsProperties("Proofs")));
  const std::string pdf = Utf8Of(GPathName(fJobFolder, GString((std::string(252, 'x') + ".pdf").c_str())).GetDisplayText());
  // Wine answers 2 (ERROR_FILE_NOT_FOUND) for a name beyond 255 characters, where Windows answers 206.
  const std::string reason = RunsUnderWine() ? "File not found." : "The filename or extension is too long.";
  EXPECT_EQ(Utf8Of(fAction->GetErrorText()), "The PDF " + pdf + " cannot be written: " + pdf + ": " + reason);
  EXPECT_FALSE(fAction->IsPageRangeRefused());

  // A host that answers "WRT!" where the file can be written: no reason to give but what to check.
  fHost.OpenDocument(ZZ_SAMPLE_DOCUMENT);
  fHost.ForceSaveResult(HostCode("WRT!"));
  EXPECT_FALSE(Export(GCPTSaveAsProperties("Proofs")));
  EXPECT_EQ(Utf8Of(fAction->GetErrorText()),
            "The host did not write the PDF " + Utf8Of(GPathName(fJobFolder, "Artwork.pdf").GetDisplayText()) +
                ". Check that the disk has room and the folder can be written to, then export again.");
}

// A host PDF settings folder that cannot take the preset's copy: the export names the Zozuriror and the
// folder's failure instead of an unknown error.
TEST_F(SaveAsActionTest, APresetThatCannotBePlacedSaysWhy) {
  const std::string settings = GetHostPdfSettingsFolder();
  std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
  WriteFile(settings.substr(fHome.Root().size() + 1), "a file where the folder belongs");
  fAction = CreateSaveAsAction();
  EXPECT_FALSE(Export(GCPTSaveAsProperties("Proofs")));
  const std::string text = Utf8Of(fAction->GetErrorText());
  EXPECT_EQ(text.rfind("The PDF setting of Proofs cannot be placed in the host's PDF settings: ", 0), 0u) << text;
  EXPECT_NE(text.find("Settings"), std::string::npos) << text;
  std::filesystem::remove(settings);
}

TEST_F(SaveAsActionTest, SettingsThatAreNoLengthFailWithTheParameterText) {
  fAction = CreateSaveAsAction();
  const double invalid[] = {std::nan(""), std::numeric_limits<double>::infinity(), 999999999999.0, 2147483648.0, -3e9};
  for (const bool offset : {false, true}) {
    for (const double value : invalid) {
      if (offset && value < 0) continue;  // a negative offset is no offset, and passes nothing
      SCOPED_TRACE(std::to_string(value) + (offset ? " as the mark offset" : " as a bleed"));
      GCPTSaveAsProperties properties("Proofs");
      if (offset) {
        SetPluginDouble(properties.GetPluginSettings(), kPluginMarkOffset, value);
      } else {
        SetBleedChoice(properties.GetPluginSettings(), kBleedValueSet);
        SetPluginDouble(properties.GetPluginSettings(), kPluginBleedOutsideValue, value);
      }
      EXPECT_FALSE(Export(properties));
      EXPECT_EQ(Utf8Of(fAction->GetErrorText()), "Plug-in Error: Invalid value passed a parameter");
      EXPECT_TRUE(fHost.PlayedParameters().empty()) << "the host is not asked";
    }
  }
}

TEST_F(SaveAsActionTest, ARefusedSuiteFailsTheExportWithTheAcquireText) {
  for (const char* suite : {HostActionManagerSuite::kName, HostFoldersSuite::kName, HostFilePathSuite::kName,
                            HostDocumentSuite::kName, HostUnicodeStringSuite::kName, HostBlocksSuite::kName}) {
    SCOPED_TRACE(suite);
    fHost.RefuseSuite(suite);
    fAction = CreateSaveAsAction();
    EXPECT_FALSE(Export(GCPTSaveAsProperties("Proofs")));
    EXPECT_EQ(Utf8Of(fAction->GetErrorText()), "Plug-in Error: Can't acquire plug-in");
    EXPECT_FALSE(fHost.WrittenPdf());
    DeleteSaveAsAction();
    EXPECT_EQ(fHost.UnbalancedSuites(), std::vector<std::string>{});
    fHost.AcceptSuite(suite);
  }
}

TEST_F(SaveAsActionTest, PresetCopiesFollowTheZozurirorsOfThePluginAndTheirPresets) {
  WriteFile("Plates.joboptions", "<< /Plates 1 >>");
  PublishZozuriror({"Plates", "--preset", Path("Plates.joboptions")});
  fAction = CreateSaveAsAction();
  ASSERT_EQ(PresetCopies().size(), 2u);
  const GAICSPresetEntry* proofs = fAction->FindPreset("Proofs");
  ASSERT_NE(proofs, nullptr);
  const std::string proofsCopy = Utf8Of(proofs->GetPathName().GetName());
  EXPECT_TRUE(MatchesDigitPattern(Utf8Of(proofs->GetPresetName()), "[Talvaro_Zozuriror_PDF#####]"));
  const std::string platesCopy = Utf8Of(fAction->FindPreset("Plates")->GetPathName().GetName());

  // The application takes Plates off the plug-in's list and gives Proofs a new preset.
  EXPECT_EQ(RunStandIn({"change", "Plates", "IsPlugin=false"}), 0);
  WriteFile("Proof.joboptions", "<< /Proof 2 >>");
  PublishZozuriror({"Proofs", "--preset", Path("Proof.joboptions")});
  ASSERT_TRUE(Export(GCPTSaveAsProperties("Proofs"))) << Utf8Of(fAction->GetErrorText());
  ASSERT_EQ(PresetCopies().size(), 1u);
  EXPECT_EQ(fAction->FindPreset("Plates"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(GetHostPdfSettingsFolder() + "/" + platesCopy));
  // Proofs keeps its copy's name, with the new contents, still read-only.
  const std::string copy = GetHostPdfSettingsFolder() + "/" + proofsCopy;
  EXPECT_EQ(PresetCopies()[0], std::filesystem::path(copy).generic_string());
  EXPECT_EQ(FileContents(copy), "<< /Proof 2 >>");
  EXPECT_EQ(std::filesystem::status(copy).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);

  // A Zozuriror without a copy fails with the generic text.
  EXPECT_FALSE(Export(GCPTSaveAsProperties("Plates")));
  EXPECT_EQ(Utf8Of(fAction->GetErrorText()), "Plug-in Error: An unknown error has occurred");
}

// Every extraction remembers its folder in the smart-file list, so the count of keys handed out tells how many
// packages were opened.
int32_t SmartPathsHandedOut() {
  return GPreferences::GetStringFrom(kPrefModuleUser, "SmartFileList", "MaxCount").ToInt();
}

// An export opens a package only when it changed since its copy was made, or when the copy is gone.
TEST_F(SaveAsActionTest, AnExportExtractsOnlyThePackagesThatChanged) {
  WriteFile("Plates.joboptions", "<< /Plates 1 >>");
  PublishZozuriror({"Plates", "--preset", Path("Plates.joboptions")});
  fAction = CreateSaveAsAction();
  ASSERT_EQ(PresetCopies().size(), 2u);
  const GCPTSaveAsProperties proofs("Proofs");  // the dialog's selection reads the package itself
  const auto copyOf = [this](const char* name) {
    return GetHostPdfSettingsFolder() + "/" + Utf8Of(fAction->FindPreset(name)->GetPathName().GetName());
  };
  const int32_t installed = SmartPathsHandedOut();

  ASSERT_TRUE(Export(proofs)) << Utf8Of(fAction->GetErrorText());
  EXPECT_EQ(SmartPathsHandedOut(), installed) << "an unchanged registry opens no package";

  WriteFile("Plates.joboptions", "<< /Plates 2 >>");
  PublishZozuriror({"Plates", "--preset", Path("Plates.joboptions")});
  ASSERT_TRUE(Export(proofs)) << Utf8Of(fAction->GetErrorText());
  EXPECT_EQ(SmartPathsHandedOut(), installed + 1) << "the changed package only";
  EXPECT_EQ(FileContents(copyOf("Plates")), "<< /Plates 2 >>");

  const std::string proofsCopy = copyOf("Proofs");
  // The copy is read-only, which Windows deletes only once it is writable again.
  std::filesystem::permissions(proofsCopy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  std::filesystem::remove(proofsCopy);
  ASSERT_TRUE(Export(proofs)) << Utf8Of(fAction->GetErrorText());
  EXPECT_EQ(SmartPathsHandedOut(), installed + 1) << "the copy that went is written again from what it was";
  EXPECT_EQ(FileContents(proofsCopy), "<< /Proof 1 >>");
}

// The copies go with the action, but a later action of the same process writes them again without opening the
// packages that did not change; a changed package is opened again.
TEST_F(SaveAsActionTest, AnActionMadeAgainOpensOnlyThePackagesThatChanged) {
  WriteFile("Plates.joboptions", "<< /Plates 1 >>");
  PublishZozuriror({"Plates", "--preset", Path("Plates.joboptions")});
  fAction = CreateSaveAsAction();
  ASSERT_EQ(PresetCopies().size(), 2u);
  const auto contentsOf = [this](const char* name) {
    const GAICSPresetEntry* preset = fAction->FindPreset(name);
    return preset ? FileContents(GetHostPdfSettingsFolder() + "/" + Utf8Of(preset->GetPathName().GetName())) : "";
  };
  const auto remake = [this] {
    DeleteSaveAsAction();
    EXPECT_EQ(PresetCopies().size(), 0u);
    const int32_t before = SmartPathsHandedOut();
    fAction = CreateSaveAsAction();
    return SmartPathsHandedOut() - before;
  };

  EXPECT_EQ(remake(), 2) << "the two copies and no extraction folder";
  ASSERT_EQ(PresetCopies().size(), 2u);
  EXPECT_EQ(contentsOf("Proofs"), "<< /Proof 1 >>");
  EXPECT_EQ(contentsOf("Plates"), "<< /Plates 1 >>");

  WriteFile("Plates.joboptions", "<< /Plates 2 >>");
  PublishZozuriror({"Plates", "--preset", Path("Plates.joboptions")});
  EXPECT_EQ(remake(), 3) << "the two copies and the changed package's extraction folder";
  EXPECT_EQ(contentsOf("Proofs"), "<< /Proof 1 >>");
  EXPECT_EQ(contentsOf("Plates"), "<< /Plates 2 >>");
}

// Over a damaged registry, whose Zozurirors may be missing only for now, the copies stay.
TEST_F(SaveAsActionTest, ADamagedRegistryLeavesTheCopiesOfTheZozurirorsItLacks) {
  WriteFile("Plates.joboptions", "<< /Plates 1 >>");
  PublishZozuriror({"Plates", "--preset", Path("Plates.joboptions")});
  fAction = CreateSaveAsAction();
  ASSERT_EQ(PresetCopies().size(), 2u);

  WriteFile("config/Talvaro Prefs Folder/Printer Processor/TalvaroPrinterProcessor.prefs", "");
  ASSERT_TRUE(Export(GCPTSaveAsProperties("Proofs"))) << Utf8Of(fAction->GetErrorText());
  EXPECT_EQ(PresetCopies().size(), 2u);
  EXPECT_NE(fAction->FindPreset("Plates"), nullptr);
}

#if ZZ_POSIX_MAPPING
// A write that fails after the copy's file was made (here: beyond the process's file size limit, which the
// POSIX mapping alone has) deletes the file again.
TEST_F(SaveAsActionTest, APresetThatCannotBeCopiedLeavesNoFile) {
  const GPathName folder(GPathName(kSpecialFolderRoamingAppData), "Presets");
  struct rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto formerSignal = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = before;
  limited.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const bool installed = GAICSPresetEntry::Install(std::string(4096, 'p'), folder) != nullptr;
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, formerSignal);
  EXPECT_FALSE(installed);
  EXPECT_TRUE(std::filesystem::is_empty(fHome.Root() + "/config/Presets"));
}
#endif

}  // namespace
