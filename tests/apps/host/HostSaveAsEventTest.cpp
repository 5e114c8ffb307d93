// The host stand-in's save-as event: the checks of its parameters and page range, the forced answers, and
// the PDF it writes (read back with qpdf).
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/host/HostPageRange.h"
#include "apps/host/HostSaveDocumentAs.h"
#include "apps/host/HostSuites.h"
#include "apps/host/StandInHost.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/TempHome.h"

namespace {

// One parameter as the plug-in sets it.
struct Parameter {
  HostKey fKey;
  HostActionValue::Type fType;
  std::string fText;
  int32_t fInteger = 0;
  bool fBoolean = false;
};

Parameter Text(HostKey key, const std::string& text) { return {key, HostActionValue::Type::kText, text}; }
Parameter Path(HostKey key, const std::string& text) { return {key, HostActionValue::Type::kHostString, text}; }
Parameter Integer(HostKey key, int32_t value) { return {key, HostActionValue::Type::kInteger, {}, value}; }
Parameter Boolean(HostKey key, bool value) { return {key, HostActionValue::Type::kBoolean, {}, 0, value}; }

// The boxes and information of a PDF the event wrote.
struct ReadPdf {
  explicit ReadPdf(const std::string& path) { fPdf.processFile(path.c_str()); }
  std::vector<QPDFPageObjectHelper> Pages() { return QPDFPageDocumentHelper(fPdf).getAllPages(); }
  HostPageBox Box(size_t page, const char* name) {
    const auto rectangle = Pages().at(page).getObjectHandle().getKey(name).getArrayAsRectangle();
    return {rectangle.llx, rectangle.lly, rectangle.urx, rectangle.ury};
  }
  std::string Information(const char* key) {
    return fPdf.getTrailer().getKey("/Info").getKey(key).getUTF8Value();
  }
  QPDF fPdf;
};

class HostSaveAsEventTest : public ::testing::Test {
 protected:
  HostSaveAsEventTest() {
    std::filesystem::create_directories(GetHostPdfSettingsFolder());
    WritePreset("Locked", "locked preset");
    chmod(PresetPath("Locked").c_str(), 0444);
    WritePreset("Open", "open preset");
    WritePreset("Empty", "");
    fTarget = fHome.Root() + "/job/Artwork.pdf";
    std::filesystem::create_directories(fHome.Root() + "/job");
    fHost.OpenDocument(ZZ_SAMPLE_DOCUMENT);
  }

  static std::string PresetPath(const std::string& name) {
    return GetHostPdfSettingsFolder() + "/" + name + ".joboptions";
  }
  static void WritePreset(const std::string& name, const std::string& contents) {
    std::ofstream(PresetPath(name), std::ios::binary) << contents;
  }

  // What the plug-in passes for a plain export of every page to the target with the locked preset.
  std::vector<Parameter> ValidParameters() const {
    return {Text(kHostFormatKey, "PDF File Format"), Boolean(kHostFormatOptionsKey, false),
            Path(kHostTargetKey, HostNotation(fTarget)), Integer(kHostPresetOptionKey, 0),
            Text(kHostPresetNameKey, "[Locked]")};
  }

  // Fills a parameter block through the Action Manager Suite, plays the event and gives everything back.
  HostError Play(const std::vector<Parameter>& parameters, const char* event = kHostSaveAsEvent) {
    const HostBasicSuite& basic = GetStandInBasicSuite();
    const void* actionTable = nullptr;
    const void* stringTable = nullptr;
    basic.AcquireSuite(HostActionManagerSuite::kName, HostActionManagerSuite::kVersion, &actionTable);
    basic.AcquireSuite(HostUnicodeStringSuite::kName, HostUnicodeStringSuite::kVersion, &stringTable);
    const auto* actions = static_cast<const HostActionManagerSuite*>(actionTable);
    const auto* strings = static_cast<const HostUnicodeStringSuite*>(stringTable);
    HostActionParameters* block = nullptr;
    EXPECT_EQ(actions->NewParameters(&block), kHostNoError);
    for (const Parameter& parameter : parameters) {
      switch (parameter.fType) {
        case HostActionValue::Type::kInteger:
          EXPECT_EQ(actions->SetInteger(block, parameter.fKey, parameter.fInteger), kHostNoError);
          break;
        case HostActionValue::Type::kBoolean:
          EXPECT_EQ(actions->SetBoolean(block, parameter.fKey, parameter.fBoolean), kHostNoError);
          break;
        case HostActionValue::Type::kText:
          EXPECT_EQ(actions->SetText(block, parameter.fKey, parameter.fText.c_str()), kHostNoError);
          break;
        case HostActionValue::Type::kHostString: {
          HostString* string = nullptr;
          strings->NewString(&string, parameter.fText.data(), static_cast<int32_t>(parameter.fText.size()),
                             kHostUTF8Encoding);
          EXPECT_EQ(actions->SetHostString(block, parameter.fKey, string), kHostNoError);
          strings->DisposeString(string);
          break;
        }
      }
    }
    const HostError result = actions->PlayEvent(event, kHostSaveAsDialogMode, block);
    EXPECT_EQ(actions->DisposeParameters(block), kHostNoError);
    basic.ReleaseSuite(HostUnicodeStringSuite::kName, HostUnicodeStringSuite::kVersion);
    basic.ReleaseSuite(HostActionManagerSuite::kName, HostActionManagerSuite::kVersion);
    EXPECT_EQ(fHost.LiveObjects().Total(), 0u);
    return result;
  }

  // The valid parameters with one added at the end (a key set again counts with its last value).
  HostError PlayWith(const Parameter& extra) {
    std::vector<Parameter> parameters = ValidParameters();
    parameters.push_back(extra);
    return Play(parameters);
  }

  TempHome fHome;
  // The target as a path that the host does not take: on the POSIX mapping the POSIX path, whose host
  // notation is a path of drive Z:; on Windows a relative one.
  std::string NotInHostNotation() const {
#if ZZ_POSIX_MAPPING
    return fTarget;
#else
    return "job/Artwork.pdf";
#endif
  }

  StandInHost fHost;
  std::string fTarget;
};

TEST_F(HostSaveAsEventTest, WritesTheDocumentsPagesWithTheBoxesAndRecordsWhatItReceived) {
  std::vector<Parameter> parameters = ValidParameters();
  for (const HostKey key : {kHostBleedTopKey, kHostBleedBottomKey, kHostBleedLeftKey, kHostBleedRightKey}) {
    parameters.push_back(Integer(key, key == kHostBleedLeftKey ? 3 : 8));
  }
  parameters.push_back(Boolean(kHostTrimMarksKey, true));
  parameters.push_back(Boolean(kHostPageInfoKey, true));
  parameters.push_back(Integer(kHostMarkOffsetKey, 5));
  ASSERT_EQ(Play(parameters), kHostNoError);

  ASSERT_TRUE(fHost.WrittenPdf());
  EXPECT_TRUE(std::filesystem::equivalent(fHost.WrittenPdf()->fPath, fTarget)) << fHost.WrittenPdf()->fPath;
  EXPECT_EQ(fHost.PlayedParameters().size(), parameters.size());
  ReadPdf pdf(fTarget);
  ASSERT_EQ(pdf.Pages().size(), 1u);
  // The sample artwork is one page of 200 x 200 points; the marks lie 5 + 18 points beyond the trim box.
  EXPECT_EQ(pdf.Box(0, "/TrimBox"), (HostPageBox{0, 0, 200, 200}));
  EXPECT_EQ(pdf.Box(0, "/BleedBox"), (HostPageBox{-3, -8, 208, 208}));
  EXPECT_EQ(pdf.Box(0, "/MediaBox"), (HostPageBox{-23, -23, 223, 223}));
  EXPECT_EQ(pdf.Information("/Title"), "Artwork");
  EXPECT_EQ(pdf.Information("/HostPreset"), "[Locked]");
  EXPECT_EQ(pdf.Information("/HostPresetFile"), "Locked.joboptions");
  // SHA-256 of "locked preset".
  EXPECT_EQ(pdf.Information("/HostPresetDigest"),
            "a12dd34645d1be63d914470f9735026c47822536d06948961923c4df72d77587");
  EXPECT_EQ(pdf.Information("/HostPageRange"), "all");
  EXPECT_EQ(pdf.Information("/HostBleed"), "top 8 bottom 8 left 3 right 8");
  EXPECT_EQ(pdf.Information("/HostMarkOffset"), "5");
  EXPECT_EQ(pdf.Information("/HostFlags"), "gprm=false ptrm=true ppgi=true");
}

TEST_F(HostSaveAsEventTest, AppliesThePageRangeAndTheDocumentsOwnBleedToAModelDocument) {
  const std::string document = fHome.Root() + "/Brochure.ai";
  std::ofstream(document) << "not a PDF";
  fHost.OpenDocument(document);
  fHost.SetDocumentPages({5, 300, 400, 9});
  std::vector<Parameter> parameters = ValidParameters();
  parameters.push_back(Boolean(kHostDocumentBleedKey, true));
  parameters.push_back(Boolean(kHostPageRangeChoiceKey, true));
  parameters.push_back(Boolean(kHostAllPagesKey, false));
  parameters.push_back(Text(kHostPageRangeKey, "1-3,5,5"));
  ASSERT_EQ(Play(parameters), kHostNoError);

  ReadPdf pdf(fTarget);
  EXPECT_EQ(pdf.Pages().size(), 5u);  // a page named twice is written twice
  EXPECT_EQ(pdf.Box(4, "/TrimBox"), (HostPageBox{0, 0, 300, 400}));
  EXPECT_EQ(pdf.Box(4, "/BleedBox"), (HostPageBox{-9, -9, 309, 409}));
  EXPECT_EQ(pdf.Box(4, "/MediaBox"), (HostPageBox{-9, -9, 309, 409}));
  EXPECT_EQ(pdf.Information("/HostPageRange"), "1-3,5,5");
  EXPECT_EQ(pdf.Information("/HostBleed"), "document");
  EXPECT_EQ(pdf.Information("/Title"), "Brochure");
}

TEST_F(HostSaveAsEventTest, AnUntitledDocumentIsSavedUnderItsHostName) {
  fHost.OpenUntitledDocument();
  ASSERT_EQ(Play(ValidParameters()), kHostNoError);
  EXPECT_EQ(ReadPdf(fTarget).Information("/Title"), "Untitled");
}

TEST_F(HostSaveAsEventTest, RefusesParametersItCannotUse) {
  const std::string missingFolder = HostNotation(fHome.Root() + "/none/Artwork.pdf");
  struct RefusedCase {
    const char* fWhat;
    Parameter fParameter;
  };
  const RefusedCase cases[] = {
      {"another format", Text(kHostFormatKey, "Photoshop")},
      {"a format that is no text", Boolean(kHostFormatKey, true)},
      {"a target in a folder that does not exist", Path(kHostTargetKey, missingFolder)},
      {"a target not in the host's notation", Path(kHostTargetKey, NotInHostNotation())},
      {"a target that is a folder", Path(kHostTargetKey, HostNotation(fHome.Root() + "/job"))},
      {"a target that is no host string", Text(kHostTargetKey, HostNotation(fTarget))},
      {"a preset that is not there", Text(kHostPresetNameKey, "[Missing]")},
      {"a bracketed preset that is not read-only", Text(kHostPresetNameKey, "[Open]")},
      {"an empty preset", Text(kHostPresetNameKey, "Empty")},
      {"no preset name", Text(kHostPresetNameKey, "")},
      {"a preset outside the folder", Text(kHostPresetNameKey, "../Settings/Open")},
      {"a negative bleed", Integer(kHostBleedTopKey, -1)},
      {"a negative mark offset", Integer(kHostMarkOffsetKey, -1)},
      {"a bleed that is no integer", Boolean(kHostBleedRightKey, true)},
      {"a range of no pages", Boolean(kHostAllPagesKey, false)},
  };
  for (const RefusedCase& refused : cases) {
    SCOPED_TRACE(refused.fWhat);
    EXPECT_EQ(PlayWith(refused.fParameter), kHostBadParameterError);
    EXPECT_FALSE(fHost.WrittenPdf());
    EXPECT_FALSE(std::filesystem::exists(fTarget));
  }
  // An unbracketed name may name a writable preset.
  EXPECT_EQ(PlayWith(Text(kHostPresetNameKey, "Open")), kHostNoError);
}

TEST_F(HostSaveAsEventTest, RangesOutsideTheDocumentAreRefused) {
  for (const char* range : {"", "2", "1-2", "0", "1,"}) {
    SCOPED_TRACE(range);
    std::vector<Parameter> parameters = ValidParameters();
    parameters.push_back(Boolean(kHostAllPagesKey, false));
    parameters.push_back(Text(kHostPageRangeKey, range));
    EXPECT_EQ(Play(parameters), kHostBadParameterError);
  }
}

TEST_F(HostSaveAsEventTest, AnswersAsToldWithoutADocumentAndForOtherEvents) {
  EXPECT_EQ(Play(ValidParameters(), "adobe_exportDocument"), kHostNotImplementedError);
  for (const char* code : {"STOP", "!MEM", "EN?P", "DOC?", "XXXX"}) {
    const char characters[5] = {code[0], code[1], code[2], code[3], '\0'};
    fHost.ForceSaveResult(HostCode(characters));
    EXPECT_EQ(Play(ValidParameters()), HostCode(characters)) << code;
    EXPECT_FALSE(std::filesystem::exists(fTarget));
  }
  fHost.ForceSaveResult(std::nullopt);
  fHost.CloseDocument();
  EXPECT_EQ(Play(ValidParameters()), kHostNoDocumentError);
  EXPECT_FALSE(std::filesystem::exists(fTarget));
}

struct RangeCase {
  const char* fRange;
  std::vector<int> fPages;  // empty: refused
};

TEST(HostPageRangeTest, NamesPagesOneToTheCountInItsOrder) {
  const RangeCase cases[] = {
      {"1-3,5", {1, 2, 3, 5}},
      {"5", {5}},
      {"3-3", {3}},
      {"4,1-2", {4, 1, 2}},
      {"2,2", {2, 2}},
      {"", {}},
      {"1-", {}},
      {"-3", {}},
      {"1,", {}},
      {",1", {}},
      {"1,,2", {}},
      {"3-1", {}},
      {"0", {}},
      {"6", {}},
      {"1-6", {}},
      {"99999999999999999999", {}},
      {"1 -2", {}},
      {" 1", {}},
      {"1-2-3", {}},
      {"a", {}},
      {"+1", {}},
  };
  for (const RangeCase& c : cases) {
    std::vector<int> pages = {99};
    EXPECT_EQ(ParsePageRange(c.fRange, 5, &pages), !c.fPages.empty()) << '"' << c.fRange << '"';
    if (!c.fPages.empty()) {
      EXPECT_EQ(pages, c.fPages) << c.fRange;
    }
  }
}

}  // namespace
