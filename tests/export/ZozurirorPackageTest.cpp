// The Zozuriror packages: the password from its stored text, and the printer file and the settings taken
// out of packages as the application writes them, with the cases in which the plug-in must answer false.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/encodings/GSharedEncodings.h"
#include "core/streams/GBufferOutStream.h"
#include "core/streams/GDecryptConstants.h"
#include "export/GPackagePassword.h"
#include "export/GZozurirorPackage.h"
#include "settings/GPrefMemoryModule.h"
#include "settings/GPreferences.h"
#include "settings/GPrefsText.h"
#include "tests/export/ZipTestSupport.h"
#include "tests/settings/PrefsTestSupport.h"
#include "zozuriror/registry/GPluginSettings.h"

namespace {

// The stored text of a password: its bytes scrambled, in hexadecimal digits, ending in ">".
std::string StoredTextOf(const std::string& password) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const unsigned char byte : password) {
    const uint8_t scrambled = GScrambleByte(byte);
    text += kDigits[scrambled >> 4];
    text += kDigits[scrambled & 0x0F];
  }
  return text + ">";
}

// Prefs text as the framework writes it (UTF-16 with a byte-order mark) with one "PluginSettings" value.
std::string ProjectPrefs(const char* key, const char* value) {
  GPrefMemoryModule settings;
  settings.SetValue(kPluginSettingsSection, key, GString(value));
  GBufferOutStream out;
  WritePrefsText(settings, out, GetUnicodeEncoding());
  return BytesOf(out.GetBytes());
}

class ZozurirorPackageTest : public ZipTest {
 protected:
  std::string Password() const { return Utf8Of(GetZozurirorPackagePassword()); }

  // The path below the test's folder of an extracted file, checking that it lies in an extraction folder.
  std::string ExtractedFile(const GPathName& printerFile) const {
    const std::string path = Utf8Of(printerFile.GetPathString());
    const std::string folder = Utf8Of(Path("tmp").GetPathString()) + "/";
    EXPECT_EQ(path.compare(0, folder.size(), folder), 0) << path;
    return path.substr(Utf8Of(Path().GetPathString()).size() + 1);
  }
};

TEST_F(ZozurirorPackageTest, ThePasswordComesFromItsStoredTextOrTheSetting) {
  EXPECT_EQ(std::strlen(kBuiltInPackagePasswordText), 29u);
  const std::string builtIn = Password();
  EXPECT_EQ(builtIn, Utf8Of(GetPackagePassword(kBuiltInPackagePasswordText)));
  EXPECT_EQ(builtIn.size(), 14u);
  for (const unsigned char c : builtIn) EXPECT_TRUE(c >= 0x20 && c < 0x7F);  // ASCII, as Latin-1 requires
  EXPECT_EQ(StoredTextOf(builtIn), kBuiltInPackagePasswordText);

  GPreferences::AddModule(kPrefModuleUser, new GPrefMemoryModule, true);
  GPreferences::SetString(kPrefModuleUser, "ZozurirorPackages", "PasswordText", StoredTextOf("Another one").c_str());
  EXPECT_EQ(Password(), "Another one");
  GPreferences::SetString(kPrefModuleUser, "ZozurirorPackages", "PasswordText", "not hex");
  EXPECT_EQ(ErrorCodeOf([] { GetZozurirorPackagePassword(); }), 2452);
}

TEST_F(ZozurirorPackageTest, ThePrinterFileAndTheSettingsAreTakenOut) {
  WritePackage("package.zip", {MakeEntry("PrinterFiles/", ""),
                               MakeEntry("PrinterFiles/Proof.joboptions", "<<preset>>", Password()),
                               MakeEntry("Project/Project.prefs", ProjectPrefs("BleedChoice", "BleedValueSet"), Password())});
  GExtractedPrinterFile printerFile;
  ASSERT_TRUE(ExtractPrinterFile(Path("package.zip"), printerFile));
  EXPECT_EQ(printerFile.GetPathName().GetName(), GString("Proof.joboptions"));  // not the folder entry before it
  EXPECT_EQ(ReadFile(ExtractedFile(printerFile.GetPathName())), "<<preset>>");

  GExtractedPrinterFile second;
  GPrefMemoryModule settings;
  settings.SetValue("Other", "kept", GString("yes"));
  ASSERT_TRUE(ExtractZozurirorPackage(Path("package.zip"), second, settings));
  // every extraction has a folder of its own
  EXPECT_NE(second.GetPathName().GetParent(), printerFile.GetPathName().GetParent());
  EXPECT_EQ(ReadFile(ExtractedFile(second.GetPathName())), "<<preset>>");
  EXPECT_EQ(GetBleedChoice(settings), kBleedValueSet);
  EXPECT_EQ(Utf8Of(settings.GetValue("Other", "kept")), "yes");
  // The decrypted preset stays only while it is held.
  const std::string folder = ExtractedFile(printerFile.GetPathName().GetParent().GetParent());
  EXPECT_TRUE(Exists(ExtractedFile(printerFile.GetPathName())));
  printerFile.Clear();
  EXPECT_FALSE(Exists(folder));
  EXPECT_TRUE(Exists(ExtractedFile(second.GetPathName())));
}

TEST_F(ZozurirorPackageTest, APackageLackingAPartOrThePasswordAnswersFalse) {
  const std::string prefs = ProjectPrefs("Trim", "true");
  WritePackage("empty-prefs.zip", {MakeEntry("PrinterFiles/Proof.joboptions", "preset", Password()),
                                   MakeEntry("Project/Project.prefs", "", Password())});
  WritePackage("presets-only.zip", {MakeEntry("PrinterFiles/A.joboptions", "a", Password()),
                                    MakeEntry("PrinterFiles/B.joboptions", "b", Password())});
  WritePackage("prefs-only.zip", {MakeEntry("Project/Project.prefs", prefs, Password())});
  WritePackage("other-password.zip", {MakeEntry("PrinterFiles/Proof.joboptions", "preset", "not the password"),
                                      MakeEntry("Project/Project.prefs", prefs, "not the password")});
  WritePackage("folder-last.zip", {MakeEntry("Project/Project.prefs", prefs, Password()), MakeEntry("PrinterFiles/", "")});
  WriteFile("broken.zip", "no zip at all");

  GExtractedPrinterFile printerFile;
  GPrefMemoryModule settings;
  ASSERT_FALSE(ExtractZozurirorPackage(Path("empty-prefs.zip"), printerFile, settings));
  // the printer file was extracted all the same
  EXPECT_EQ(ReadFile(ExtractedFile(printerFile.GetPathName())), "preset");
  for (const char* package : {"presets-only.zip", "prefs-only.zip", "other-password.zip", "folder-last.zip",
                              "broken.zip", "missing.zip"}) {
    GPrefMemoryModule read;
    GExtractedPrinterFile file;
    EXPECT_FALSE(ExtractZozurirorPackage(Path(package), file, read)) << package;
  }
  for (const char* package : {"prefs-only.zip", "other-password.zip", "folder-last.zip", "broken.zip"}) {
    GExtractedPrinterFile file;
    EXPECT_FALSE(ExtractPrinterFile(Path(package), file)) << package;
  }
  EXPECT_TRUE(ExtractPrinterFile(Path("presets-only.zip"), printerFile));
  EXPECT_EQ(printerFile.GetPathName().GetName(), GString("A.joboptions"));
  // The extractions that found nothing left nothing behind; only the one held is there.
  std::vector<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(Posix("tmp"))) folders.push_back(entry.path().generic_string());
  const std::string held = Posix(ExtractedFile(printerFile.GetPathName().GetParent().GetParent()));
  EXPECT_EQ(folders, std::vector<std::string>{held});
}

TEST_F(ZozurirorPackageTest, AnEntryWhosePathLeavesTheExtractionFolderIsNoPrinterFile) {
  WritePackage("package.zip", {MakeEntry("x/PrinterFiles/../../../escaped.joboptions", "evil", Password()),
                               MakeEntry("/PrinterFiles/absolute.joboptions", "evil", Password()),
                               MakeEntry("Project/Project.prefs", ProjectPrefs("Trim", "true"), Password())});
  GExtractedPrinterFile printerFile;
  EXPECT_FALSE(ExtractPrinterFile(Path("package.zip"), printerFile));
  GPrefMemoryModule settings;
  EXPECT_FALSE(ExtractZozurirorPackage(Path("package.zip"), printerFile, settings));
  EXPECT_FALSE(Exists("escaped.joboptions"));
  EXPECT_FALSE(Exists("tmp/escaped.joboptions"));
  EXPECT_FALSE(std::filesystem::exists("/PrinterFiles"));
}

// A crafted package names one preset under ten records of its directory: it is refused, where each record
// put another copy of the preset into the extraction folder.
TEST_F(ZozurirorPackageTest, APackageWhoseRecordsShareOnePresetIsRefused) {
  ZipFileParts parts = PartsOf({MakeEntry("PrinterFiles/0.joboptions", std::string(200000, 'p'), Password()),
                                MakeEntry("Project/Project.prefs", ProjectPrefs("Trim", "true"), Password())});
  for (char digit = '1'; digit <= '9'; ++digit) {
    const std::string name = std::string("PrinterFiles/") + digit + ".joboptions";
    parts.records.insert(parts.records.begin() + (digit - '0'), ZipFileParts::Renamed(parts.records[0], name));
  }
  WriteFile("package.zip", parts.Bytes());
  GExtractedPrinterFile printerFile;
  GPrefMemoryModule settings;
  EXPECT_FALSE(ExtractZozurirorPackage(Path("package.zip"), printerFile, settings));
  EXPECT_EQ(FilesBelow("tmp"), std::vector<std::string>{});
  EXPECT_FALSE(ExtractPrinterFile(Path("package.zip"), printerFile));
  EXPECT_EQ(FilesBelow("tmp"), std::vector<std::string>{});
}

// Of several presets the first is the printer file, and the later ones are not extracted; of several
// settings entries the first is the settings, even an empty one.
TEST_F(ZozurirorPackageTest, ThePresetAndTheSettingsAreExtractedOnceEach) {
  const std::string prefs = ProjectPrefs("BleedChoice", "BleedValueSet");
  WritePackage("presets.zip", {MakeEntry("PrinterFiles/A.joboptions", "a", Password()),
                               MakeEntry("PrinterFiles/B.joboptions", "b", Password()),
                               MakeEntry("PrinterFiles/C.joboptions", "c", Password()),
                               MakeEntry("Project/Project.prefs", prefs, Password())});
  WritePackage("settings-twice.zip", {MakeEntry("Project/Project.prefs", "", Password()),
                                      MakeEntry("Project/Project.prefs", prefs, Password()),
                                      MakeEntry("PrinterFiles/A.joboptions", "a", Password())});
  GExtractedPrinterFile printerFile;
  GPrefMemoryModule settings;
  ASSERT_TRUE(ExtractZozurirorPackage(Path("presets.zip"), printerFile, settings));
  EXPECT_EQ(ReadFile(ExtractedFile(printerFile.GetPathName())), "a");
  const std::vector<std::string> files = FilesBelow("tmp");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].substr(files[0].find('/') + 1), "PrinterFiles/A.joboptions");
  EXPECT_EQ(GetBleedChoice(settings), kBleedValueSet);

  GExtractedPrinterFile second;
  GPrefMemoryModule other;
  EXPECT_FALSE(ExtractZozurirorPackage(Path("settings-twice.zip"), second, other));
  EXPECT_NE(GetBleedChoice(other), kBleedValueSet);  // the second settings entry was not read
}

}  // namespace
