#include "settings/GStringFiles.h"

#include <gtest/gtest.h>

#include <string>

#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/messages/GMessageText.h"
#include "core/messages/GStringTables.h"
#include "core/text/GWideText.h"
#include "platform/WinAPI.h"
#include "tests/settings/PrefsTestSupport.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/TempFolderFixture.h"

namespace {

std::string LocalText(uint32_t id) {
  GString text;
  GetLocalString(id, text);
  return Utf8Of(text);
}

// The text the table of the language holds for the ID; "-" when none.
std::string TextIn(const char* language, uint32_t id) {
  GString text;
  return GetLocalStringIn(language, id, text) ? Utf8Of(text) : "-";
}

// A string file with one French entry.
std::string FrenchFile(uint32_t id) {
  return "StringTable French WinAnsiEncoding\r\nString " + std::to_string(id) + ", \"fr " +
         std::to_string(id) + "\"\r\nEndStringTable\r\n";
}

class StringFilesTest : public TempFolderTest {
 protected:
  // Writes string files into the folder "strings", each with the entry ID that is its index.
  void WriteFrenchFiles(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i)
      WriteFile("strings/" + names[i], FrenchFile(static_cast<uint32_t>(i)));
  }
  // Which of the files written by WriteFrenchFiles were read: their indexes, in order.
  std::string FrenchFilesRead(size_t count) {
    std::string read;
    GString text;
    for (size_t i = 0; i < count; ++i) {
      if (GetLocalStringIn("frFR", static_cast<uint32_t>(i), text)) read += std::to_string(i);
    }
    return read;
  }
};

TEST_F(StringFilesTest, MatchesFilesByExtensionPrefixLanguageAndNumber) {
  WriteFrenchFiles({"CSP_frFR.lng", "cspFRFR.LNG", "CSP_all_frFR_v2.lng", "Strings_frFR.lng", "CSP_frFR.txt",
                    "CSP_deDE.lng", "CSP_fr\u00E9FR.lng", "CSPfrFR", "CSP_frFR.lng.bak"});
  EXPECT_EQ(LoadStringFiles(Path("strings"), "CSP", 0, 0, 0, "frFR"), 3);
  EXPECT_EQ(FrenchFilesRead(9), "012");
}

TEST_F(StringFilesTest, TheDigitsAfterThePrefixMustLieInTheRange) {
  WriteFrenchFiles(
      {"CSP03_frFR.lng", "CSP07_frFR.lng", "CSPxx_frFR.lng", "CSP01frFR.lng", "CSP5frFR.lng", "CSP05.lng"});
  EXPECT_EQ(LoadStringFiles(Path("strings"), "CSP", 1, 5, 2, "frFR"), 2);
  EXPECT_EQ(FrenchFilesRead(6), "03");
}

TEST_F(StringFilesTest, ThePrefixIsComparedAsGiven) {
  WriteFrenchFiles({"CSP_frFR.lng"});
  EXPECT_EQ(LoadStringFiles(Path("strings"), "csp", 0, 0, 0, "frFR"), 0);
  EXPECT_EQ(LoadStringFiles(Path("strings"), "", 0, 0, 0, "FRfr"), 1);
}

TEST_F(StringFilesTest, AnEmptyOrMissingFolderLoadsNothing) {
  std::filesystem::create_directories(Posix("empty"));
  EXPECT_EQ(LoadStringFiles(Path("empty"), "CSP", 0, 0, 0, "frFR"), 0);
  EXPECT_EQ(LoadStringFiles(Path("missing"), "CSP", 0, 0, 0, "frFR"), 0);
  EXPECT_EQ(LoadStringFiles(GPathName(), "CSP", 0, 0, 0, "frFR"), 0);
  EXPECT_EQ(LoadStringFiles("relative/strings", "CSP", 0, 0, 0, "frFR"), 0);
}

// A UTF-16 string file with an odd byte appended reads every entry as without the byte: small, and one byte
// past the reader's buffer of 512 KiB.
TEST_F(StringFilesTest, AnOddByteAfterUnicodeTextLosesNoEntry) {
  const auto lngText = [](uint32_t id, const std::string& comment) {
    return "\xFF\xFE" + Utf16Bytes("StringTable French WinAnsiEncoding\r\nString " + std::to_string(id) +
                                   ", \"un\"\r\n// " + comment + "\r\nString " + std::to_string(id + 1) +
                                   ", \"deux\"\r\nEndStringTable\r\n");
  };
  uint32_t id = 1;
  for (const size_t textBytes : {size_t{0}, size_t{524288}}) {
    const size_t uncommented = lngText(id, "").size();
    const std::string text = lngText(id, std::string(textBytes == 0 ? 0 : (textBytes - uncommented) / 2, 'x'));
    ASSERT_TRUE(textBytes == 0 || text.size() == textBytes);
    WriteFile("strings/CSP_frFR.lng", text + "\x01");
    EXPECT_EQ(LoadStringFiles(Path("strings"), "CSP", 0, 0, 0, "frFR"), 1);
    EXPECT_EQ(TextIn("frFR", id), "un") << textBytes;
    EXPECT_EQ(TextIn("frFR", id + 1), "deux") << textBytes;
    id += 2;
  }
}

// The registry searches the source for a language the first time it is asked for, and loads every table of
// the files it finds, whatever their language; the files win over built-in texts.
TEST_F(StringFilesTest, TheRegistryLoadsALanguageFromTheSourceOnFirstUse) {
  WriteFile("strings/CSP_frFR.lng",
            "StringTable French WinAnsiEncoding\nString 2401, \"janvier\"\nEndStringTable\n"
            "StringTable English WinAnsiEncoding\nString 2402, \"Feb.\"\nEndStringTable\n");
  SetStringFileSource(Path("strings"), "CSP", 0, 0, 0);
  EXPECT_TRUE(SetCurrentLanguage("frFR"));
  EXPECT_EQ(LocalText(2401), "janvier");
  EXPECT_EQ(TextIn("enUS", 2402), "Feb.");

  // Searched once: a file added later for a language already searched is not read.
  EXPECT_FALSE(SetCurrentLanguage("esES"));
  WriteFile("strings/CSP_esES.lng",
            "StringTable Spanish WinAnsiEncoding\nString 1, \"uno\"\nEndStringTable\n");
  EXPECT_FALSE(SetCurrentLanguage("esES"));
  EXPECT_EQ(TextIn("esES", 1), "-");
}

TEST_F(StringFilesTest, AFileThatCannotBeReadFailsTheLookupThatSearchedForIt) {
  WriteFile("strings/CSP_frFR.lng", FrenchFile(1));
  SetStringFileSource(Path("strings"), "CSP", 0, 0, 0);
  const std::u16string platformPath = GToWide(Path("strings/CSP_frFR.lng").GetLongPlatformText());
  // A handle that shares nothing keeps every other reader out.
  HANDLE exclusive = CreateFileW(WinText(platformPath.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_THROW(SetCurrentLanguage("frFR"), PWin32SystemException);
  CloseHandle(exclusive);
  EXPECT_FALSE(SetCurrentLanguage("frFR"));  // not searched again
}

// The German string file installed in the plug-in bundle, found as the plug-in's translator start finds it.
TEST_F(StringFilesTest, TheShippedGermanFileTranslatesUnitsAndErrorMessages) {
  SetStringFileSource(GPathName(InternalPathText(ZZ_STRINGS_FOLDER).c_str()), "CSP", 0, 0, 0);
  ASSERT_TRUE(SetCurrentLanguage("deDE"));
  EXPECT_EQ(LocalText(1306), "Fu\xC3\x9F");
  EXPECT_EQ(LocalText(1402), "Zoll");
  EXPECT_EQ(LocalText(1500), "pt");  // abbreviations stay English
  EXPECT_EQ(LocalText(kErrorFileNotFound), "Datei nicht gefunden");
  EXPECT_EQ(LocalText(30060014), "Fehler beim Export nach Zozuriror");
  EXPECT_EQ(
      LocalText(30060019),
      "Das aktuelle Dokument kann nicht gespeichert werden. Speichern Sie das Dokument und versuchen Sie "
      "es erneut.");
  GMessageText hostError(30060005);
  hostError.AddArg(static_cast<uint32_t>(kErrorUnknown));
  EXPECT_EQ(Utf8Of(hostError.Resolve()), "Plug-in-Fehler: Ein unbekannter Fehler ist aufgetreten");
  const GLocalString* entry = GetLanguageTable("deDE")->Lookup(30060014);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->sourceEncoding, GetUTF8Encoding());
}

}  // namespace
