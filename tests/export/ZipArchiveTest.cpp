// The zip archive reader on packages written with minizip's writer: walking the entries, their names,
// extracting with and without the password, and the packages it refuses to trust.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>

#include <iterator>
#include <string>
#include <vector>

#include "tests/export/ZipTestSupport.h"
#include "tests/platform/ScopedLocaleEnvironment.h"
#include "tests/support/PosixMapping.h"
#include "tests/support/WineDifferences.h"

namespace {

using ZipArchiveTest = ZipTest;

constexpr char kPassword[] = "Pass-word 42";

// The extra field of a private name block: identifier D3 D7, a big-endian length, the data.
std::string PrivateBlock(const std::string& data, const char id[2] = "\xD3\xD7") {
  const uint32_t length = static_cast<uint32_t>(data.size());
  std::string block(id, 2);
  for (int shift = 24; shift >= 0; shift -= 8) block += static_cast<char>((length >> shift) & 0xFF);
  return block + data;
}

std::vector<std::string> NamesOf(Talvaro::ZipArchive& archive) {
  std::vector<std::string> names;
  for (; !archive.AtEnd(); archive.Next()) names.push_back(archive.CurrentName().toStdString());
  return names;
}

TEST_F(ZipArchiveTest, WalksTheEntriesInArchiveOrderAndStartsAgainWhenOpenedAgain) {
  WritePackage("p.zip", {MakeEntry("b.txt", "b"), MakeEntry("a/", ""), MakeEntry("a/c.txt", "c")});
  auto archive = Open("p.zip", 3);
  EXPECT_EQ(NamesOf(*archive), (std::vector<std::string>{"b.txt", "a/", "a/c.txt"}));
  EXPECT_TRUE(archive->AtEnd());
  EXPECT_FALSE(archive->Next());
  EXPECT_EQ(archive->OpenArchive(), 3);
  EXPECT_FALSE(archive->AtEnd());
  EXPECT_EQ(archive->CurrentName(), QStringLiteral("b.txt"));
}

// (minizip 1.1 does not open an archive that is nothing but its end record; the answer is the same.)
TEST_F(ZipArchiveTest, AnArchiveWithoutEntriesIsAtItsEndAtOnce) {
  WritePackage("empty.zip", {});
  auto archive = Open("empty.zip", 0);
  EXPECT_TRUE(archive->AtEnd());
  EXPECT_FALSE(archive->Next());
  EXPECT_FALSE(archive->ExtractCurrentToFolder(QtPath("out"), ""));
  EXPECT_TRUE(archive->ExtractCurrentToMemory("").isEmpty());
}

TEST_F(ZipArchiveTest, AnArchiveThatCannotBeOpenedAnswersNoEntriesAndSaysWhy) {
  WriteFile("not-a.zip", "PK but nothing more");
  for (const char* file : {"missing.zip", "not-a.zip"}) {
    auto archive = Open(file, 0);
    EXPECT_TRUE(archive->AtEnd());
  }
  ASSERT_EQ(Diagnostics().size(), 2u);
  EXPECT_EQ(Diagnostics()[0], "Talvaro::ZipArchive::OpenArchive: Can't open zip archive: " + ShownPath("missing.zip"));
}

// Reading a package opens it for reading only and lets other readers in, as the Windows file functions of
// minizip do: two archives read the same package at once.
TEST_F(ZipArchiveTest, TwoReadersReadThePackageAtOnce) {
  WritePackage("p.zip", {MakeEntry("a.txt", "first", kPassword), MakeEntry("b.txt", "second")});
  auto first = Open("p.zip", 2);
  auto second = Open("p.zip", 2);
  EXPECT_EQ(first->ExtractCurrentToMemory(kPassword).toStdString(), "first");
  EXPECT_EQ(second->ExtractCurrentToMemory(kPassword).toStdString(), "first");
  EXPECT_TRUE(Diagnostics().empty());
}

TEST_F(ZipArchiveTest, NamesAreDecodedAndCleaned) {
  const ScopedLocaleEnvironment locale(LocaleSettings{{"LANG", "en_US.UTF-8"}});  // OEM code page 437
  const struct {
    std::string raw;
    std::string extra;
    const char* name;
  } cases[] = {
      {"PrinterFiles/a:b?.joboptions", "", "PrinterFiles/a_b_.joboptions"},
      {"Preset...", "", "Preset"},
      {"\x81" "ber.txt", "", "\xC3\xBC" "ber.txt"},  // not UTF-8: code page 437, 0x81 is U+00FC
      {"Gr\xC3\xB6\xC3\x9F" "e.txt", "", "Gr\xC3\xB6\xC3\x9F" "e.txt"},
      {"raw.txt", PrivateBlock("\xEF\xBB\xBF" "Private \xE2\x82\xAC.txt"), "Private \xE2\x82\xAC.txt"},
      {"Gr\xC3\xB6\xC3\x9F" "e.txt", PrivateBlock("\xEF\xBB\xBF"), "Gr\xC3\xB6\xC3\x9F" "e.txt"},  // empty name
      {"\x81.txt", PrivateBlock("\xEF\xBB\xBF"), "_.txt"},  // the raw name taken as UTF-8
      {"raw.txt", PrivateBlock("Private.txt"), "raw.txt"},  // no byte-order mark: skipped
      {"raw.txt", PrivateBlock("xx", "\x01\x00") + PrivateBlock("\xEF\xBB\xBF" "Second.txt"), "Second.txt"},
      {"raw.txt", std::string("\x01\x00\x02\x00xx", 6) + PrivateBlock("\xEF\xBB\xBF" "Late.txt"), "raw.txt"},
      {"raw.txt", PrivateBlock("\xEF\xBB\xBF" "Cut.txt").substr(0, 12), "raw.txt"},  // the block does not fit
      {"raw.txt", std::string("\xD3\xD7\x00\x00", 4), "raw.txt"},                    // too short for a length
      {"tab\there<*>|\".txt", "", "tab_here_____.txt"},
      {"e\xCC\x81t\xC3\xA9.txt", "", "\xC3\xA9t\xC3\xA9.txt"},  // composed
      {"\\\\?\\C:\\dir\\a?b:c", "", "\\\\?\\C:\\dir\\a_b_c"},
      {"C:/dir/a:b", "", "C:/dir/a_b"},
  };
  std::vector<RawEntry> entries;
  for (const auto& c : cases) {
    RawEntry entry = MakeEntry(c.raw, "x");
    entry.extraField = c.extra;
    entries.push_back(entry);
  }
  WritePackage("names.zip", entries);
  auto archive = Open("names.zip", static_cast<int32_t>(entries.size()));
  const std::vector<std::string> names = NamesOf(*archive);
  ASSERT_EQ(names.size(), entries.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], cases[i].name) << cases[i].raw;
}

TEST_F(ZipArchiveTest, ExtractsWithThePasswordIntoAFolderAndIntoMemory) {
  WritePackage("p.zip", {MakeEntry("PrinterFiles/a:b?.joboptions", "preset", kPassword),
                         MakeEntry("Project/Project.prefs", std::string(50000, 'p'), kPassword, 0),
                         MakeEntry("plain.txt", "plain")});
  auto archive = Open("p.zip", 3);
  ASSERT_TRUE(archive->ExtractCurrentToFolder(QtPath("out"), kPassword)) << archive->LastError().toStdString();
  EXPECT_EQ(ReadFile("out/PrinterFiles/a_b_.joboptions"), "preset");
  ASSERT_TRUE(archive->Next());
  EXPECT_EQ(archive->ExtractCurrentToMemory(kPassword).toStdString(), std::string(50000, 'p'));
  ASSERT_TRUE(archive->Next());
  EXPECT_EQ(archive->ExtractCurrentToMemory("").toStdString(), "plain");
  EXPECT_EQ(archive->ExtractCurrentToMemory(kPassword).toStdString(), "plain");  // a password changes nothing
  EXPECT_TRUE(Diagnostics().empty());
}

// Bytes that do not compress, so that the archive is as large as its entries.
std::string NoiseOf(size_t size, uint32_t seed) {
  std::string noise(size, '\0');
  for (char& byte : noise) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<char>(seed >> 24);
  }
  return noise;
}

// The archive file is read through windows of 64 KB: entries and the central directory that end just before,
// on and after a window's edge, entries larger than a window (stored, deflated, encrypted), and a directory
// of many entries that spans two windows all come back whole, in any order of reading. (Of the many entries
// every 50th and the last are extracted: the archive's budget of entries is far below their number.)
TEST_F(ZipArchiveTest, ArchivesLargerThanTheReadWindowExtractWhole) {
  constexpr size_t kWindow = 64 * 1024;
  std::vector<RawEntry> entries;
  std::vector<std::string> data;
  const size_t sizes[] = {kWindow - 100, kWindow, kWindow + 1, 3 * kWindow + 17, 1, 0};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    data.push_back(NoiseOf(sizes[i], static_cast<uint32_t>(i)));
    const int method = i % 2 == 0 ? 0 : Z_DEFLATED;
    entries.push_back(MakeEntry("big" + std::to_string(i), data.back(), i % 3 == 0 ? kPassword : "", method));
  }
  for (int i = 0; i < 1500; ++i) {  // about 70 KB of central directory
    data.push_back(std::to_string(i));
    entries.push_back(MakeEntry("many/entry-with-a-long-name-" + std::to_string(i) + ".txt", data.back()));
  }
  WritePackage("p.zip", entries);
  auto archive = Open("p.zip", static_cast<int32_t>(entries.size()));
  for (size_t i = 0; !archive->AtEnd(); archive->Next(), ++i) {
    ASSERT_LT(i, data.size());
    EXPECT_EQ(archive->CurrentName().toStdString(), entries[i].name);
    if (i >= std::size(sizes) && i % 50 != 0 && i + 1 != data.size()) continue;
    EXPECT_EQ(archive->ExtractCurrentToMemory(kPassword).toStdString(), data[i]) << "entry " << i;
    if (i < std::size(sizes)) {  // a second time, after the window has moved on
      EXPECT_EQ(archive->ExtractCurrentToMemory(kPassword).toStdString(), data[i]) << "entry " << i;
    }
  }
  EXPECT_TRUE(Diagnostics().empty());
}

TEST_F(ZipArchiveTest, AWrongOrMissingPasswordExtractsNothing) {
  // Several wrong passwords, so that some pass the header's check byte and fail only on the CRC.
  std::vector<RawEntry> entries;
  for (int i = 0; i < 8; ++i) entries.push_back(MakeEntry("f" + std::to_string(i), std::string(3000, 'a' + i), kPassword, i % 2 ? 0 : Z_DEFLATED));
  WritePackage("p.zip", entries);
  auto archive = Open("p.zip", 8);
  for (int i = 0; i < 8; ++i, archive->Next()) {
    for (int attempt = 0; attempt < 64; ++attempt) {
      const QString wrong = QStringLiteral("wrong %1").arg(attempt);
      EXPECT_FALSE(archive->ExtractCurrentToFolder(QtPath("out"), wrong)) << i << " " << attempt;
      EXPECT_TRUE(archive->ExtractCurrentToMemory(wrong).isEmpty());
    }
    EXPECT_FALSE(archive->ExtractCurrentToFolder(QtPath("out"), ""));
    EXPECT_FALSE(Exists("out/f" + std::to_string(i)));
    EXPECT_TRUE(archive->ExtractCurrentToMemory("").isEmpty());
  }
  // The texts name the entry and the archive, never a password.
  for (const std::string& text : Diagnostics()) EXPECT_EQ(text.find("wrong"), std::string::npos) << text;
  EXPECT_EQ(archive->LastError().indexOf(QStringLiteral("wrong")), -1);
}

TEST_F(ZipArchiveTest, ACorruptEntryLeavesNoFileAndNoData) {
  RawEntry badCrc = MakeEntry("PrinterFiles/crc.joboptions", "preset data", kPassword);
  badCrc.crc ^= 0x00FF0000;  // the check byte (the high byte) still fits
  RawEntry badData = MakeEntry("PrinterFiles/data.joboptions", std::string(5000, 'd'));
  badData.data[badData.data.size() / 2] ^= 0x55;
  RawEntry truncated = MakeEntry("PrinterFiles/short.joboptions", std::string(5000, 's'), kPassword, 0);
  truncated.data.resize(truncated.data.size() - 100);
  RawEntry longer = MakeEntry("PrinterFiles/long.joboptions", "sixteen bytes!!!");
  longer.uncompressedSize = 8;  // the data is longer than the entry says
  WritePackage("p.zip", {badCrc, badData, truncated, longer});
  auto archive = Open("p.zip", 4);
  for (; !archive->AtEnd(); archive->Next()) {
    const std::string name = archive->CurrentName().toStdString();
    EXPECT_FALSE(archive->ExtractCurrentToFolder(QtPath("out"), kPassword)) << name;
    EXPECT_FALSE(Exists("out/" + name)) << name;
    EXPECT_TRUE(archive->ExtractCurrentToMemory(kPassword).isEmpty()) << name;
  }
}

TEST_F(ZipArchiveTest, FolderEntriesBecomeFoldersAndAreTold) {
  RawEntry dosFolder = MakeEntry("Dos", "");
  dosFolder.externalAttributes = 0x10;
  WritePackage("p.zip", {MakeEntry("PrinterFiles/", ""), dosFolder, MakeEntry("PrinterFiles/a.joboptions", "a")});
  auto archive = Open("p.zip", 3);
  for (const char* folder : {"PrinterFiles", "Dos"}) {
    EXPECT_TRUE(archive->CurrentIsFolder()) << folder;
    EXPECT_TRUE(archive->ExtractCurrentToFolder(QtPath("out"), ""));
    EXPECT_TRUE(std::filesystem::is_directory(Posix("out/") + folder)) << folder;
    archive->Next();
  }
  EXPECT_FALSE(archive->CurrentIsFolder());
  EXPECT_TRUE(archive->ExtractCurrentToFolder(QtPath("out"), ""));
  EXPECT_EQ(ReadFile("out/PrinterFiles/a.joboptions"), "a");
}

TEST_F(ZipArchiveTest, EntriesThatWouldLeaveTheFolderOrNameADeviceAreRefused) {
  const char* const names[] = {
      "../escaped.txt", "PrinterFiles/../../escaped.txt", "..\\escaped.txt", "a/./b.txt", "a/.../b.txt",
      "/tmp/escaped.txt", "\\escaped.txt", "C:/escaped.txt", "C:\\escaped.txt",
      "\\\\?\\C:\\escaped.txt", "\\\\server\\share\\escaped.txt", "//server/share/escaped.txt", "..",
      "PrinterFiles/../", "CON", "nul.txt", "PrinterFiles/Com1.joboptions", "lpt9", "aux .txt", "conout$"};
  std::vector<RawEntry> entries;
  for (const char* name : names) entries.push_back(MakeEntry(name, "evil"));
  WritePackage("p.zip", entries);
  auto archive = Open("p.zip", static_cast<int32_t>(entries.size()));
  for (const char* name : names) {
    EXPECT_FALSE(archive->ExtractCurrentToFolder(QtPath("box/out"), "")) << name;
    EXPECT_TRUE(archive->LastError().contains(QStringLiteral("leaves the folder"))) << name;
    archive->Next();
  }
  EXPECT_FALSE(Exists("box/escaped.txt"));
  EXPECT_FALSE(Exists("escaped.txt"));
  EXPECT_FALSE(Exists("tmp/escaped.txt"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/escaped.txt"));
}

TEST_F(ZipArchiveTest, AFolderReachedThroughALinkMayNotLeadOutside) {
  ZZ_SKIP_UNDER_WINE("Wine makes no symbolic links");
  WritePackage("p.zip", {MakeEntry("link/inside.txt", "evil")});
  std::filesystem::create_directories(Posix("out"));
  std::filesystem::create_directories(Posix("elsewhere"));
  std::filesystem::create_directory_symlink(Posix("elsewhere"), Posix("out/link"));
  auto archive = Open("p.zip", 1);
  EXPECT_FALSE(archive->ExtractCurrentToFolder(QtPath("out"), ""));
  EXPECT_FALSE(Exists("elsewhere/inside.txt"));
}

// Each level of an entry's folder is checked once for an archive's extractions into the target: a link at
// any level may lead to another folder inside the target, never outside.
TEST_F(ZipArchiveTest, ALinkAtAnyLevelOfTheFolderMayLeadInsideOnly) {
  ZZ_SKIP_UNDER_WINE("Wine makes no symbolic links");
  WritePackage("p.zip", {MakeEntry("inner/one.txt", "1"), MakeEntry("real/two.txt", "2"),
                         MakeEntry("real/outer/three.txt", "3"), MakeEntry("inner/deeper/four.txt", "4")});
  std::filesystem::create_directories(Posix("out/in"));
  std::filesystem::create_directories(Posix("out/real"));
  std::filesystem::create_directories(Posix("elsewhere"));
  std::filesystem::create_directory_symlink(Posix("out/in"), Posix("out/inner"));
  std::filesystem::create_directory_symlink(Posix("elsewhere"), Posix("out/real/outer"));
  auto archive = Open("p.zip", 4);
  const bool expected[] = {true, true, false, true};
  for (const bool extracts : expected) {
    EXPECT_EQ(archive->ExtractCurrentToFolder(QtPath("out"), ""), extracts) << archive->CurrentName().toStdString();
    archive->Next();
  }
  EXPECT_TRUE(Exists("out/in/one.txt"));
  EXPECT_TRUE(Exists("out/real/two.txt"));
  EXPECT_FALSE(Exists("elsewhere/three.txt"));
  EXPECT_TRUE(Exists("out/in/deeper/four.txt"));
}

TEST_F(ZipArchiveTest, EntriesAboveTheLimitAreRefusedBeforeAndWhileReading) {
  const std::string bomb(Talvaro::ZipArchive::kMostBytesToMemory + 1, '\0');
  RawEntry declared = MakeEntry("Project/Project.prefs", bomb);
  RawEntry understated = declared;
  understated.uncompressedSize = 1000;  // says it is small, inflates to more than the limit
  RawEntry preset = MakeEntry("PrinterFiles/big.joboptions", std::string(Talvaro::ZipArchive::kMostBytesToFolder + 1, 'z'));
  WritePackage("bomb.zip", {declared, understated, preset, MakeEntry("Project/Small.prefs", bomb.substr(0, 100))});
  auto archive = Open("bomb.zip", 4);
  EXPECT_TRUE(archive->ExtractCurrentToMemory("").isEmpty());
  archive->Next();
  EXPECT_TRUE(archive->ExtractCurrentToMemory("").isEmpty());
  EXPECT_FALSE(archive->ExtractCurrentToFolder(QtPath("out"), ""));
  EXPECT_FALSE(Exists("out/Project/Project.prefs"));
  archive->Next();
  EXPECT_FALSE(archive->ExtractCurrentToFolder(QtPath("out"), ""));
  EXPECT_FALSE(Exists("out/PrinterFiles/big.joboptions"));
  EXPECT_EQ(archive->ExtractCurrentToMemory("").size(), 0);  // larger than the memory limit too
  archive->Next();
  EXPECT_EQ(archive->ExtractCurrentToMemory("").size(), 100);
}

// Crafted archives in which one entry's bytes stand for several records of the central directory, each of
// which would be extracted anew: they are refused when they open, and nothing of them is extracted.
TEST_F(ZipArchiveTest, RecordsThatClaimTheSameBytesMakeTheArchiveInvalid) {
  using Parts = ZipFileParts;
  const std::string preset(100000, 'p');
  // ten records at one local header, under names of one length
  Parts repeated = PartsOf({MakeEntry("PrinterFiles/0.joboptions", preset), MakeEntry("Project/Project.prefs", "x")});
  for (char digit = '1'; digit <= '9'; ++digit) {
    const std::string name = std::string("PrinterFiles/") + digit + ".joboptions";
    repeated.records.insert(repeated.records.begin() + (digit - '0'), Parts::Renamed(repeated.records[0], name));
  }
  // an entry inside the data of another: a stored entry whose data is a whole entry, local header and all
  const Parts inner = PartsOf({MakeEntry("PrinterFiles/inner.joboptions", preset)});
  Parts nested = PartsOf({MakeEntry("outer", inner.entries, "", 0)});
  nested.records.push_back(Parts::Moved(inner.records[0], nested.DataOffset(0)));
  // an entry whose data runs into the next one's local header
  Parts runningOn = PartsOf({MakeEntry("PrinterFiles/a.joboptions", preset, "", 0), MakeEntry("PrinterFiles/b", "b")});
  const uint32_t longer = Parts::Field(runningOn.records[0], Parts::kRecordCompressedSize, 4) + 10;
  Parts::SetField(runningOn.records[0], Parts::kRecordCompressedSize, 4, longer);
  Parts::SetField(runningOn.entries, Parts::kLocalCompressedSize, 4, longer);

  const struct {
    const char* file;
    const Parts& parts;
  } cases[] = {{"repeated.zip", repeated}, {"nested.zip", nested}, {"running-on.zip", runningOn}};
  for (const auto& c : cases) {
    WriteFile(c.file, c.parts.Bytes());
    auto archive = Open(c.file, 0);
    EXPECT_TRUE(archive->AtEnd()) << c.file;
    const QString error = archive->LastError();
    EXPECT_TRUE(error.contains(QString::fromStdString(ShownPath(c.file))) &&
                error.contains(QStringLiteral("lie on the same bytes")))
        << error.toStdString();
    ASSERT_FALSE(Diagnostics().empty());
    EXPECT_EQ(Diagnostics().back(), "Talvaro::ZipArchive::OpenArchive: " + error.toStdString());
    for (; !archive->AtEnd(); archive->Next()) archive->ExtractCurrentToFolder(QtPath("out"), "");
    EXPECT_EQ(FilesBelow("out"), std::vector<std::string>{}) << c.file;
  }
}

// A directory whose end record claims more records than it has: far more than the file has room for, or
// one more than can be read.
TEST_F(ZipArchiveTest, ADirectoryThatClaimsMoreRecordsThanItHoldsMakesTheArchiveInvalid) {
  const std::string data(300, 'd');
  const ZipFileParts parts =
      PartsOf({MakeEntry("a", data, "", 0), MakeEntry("b", data, "", 0), MakeEntry("c", data, "", 0)});
  const struct {
    uint32_t records;
    const char* reason;
  } cases[] = {{65535, "more entries than the file can hold"}, {4, "cannot be read to its end"}};
  for (const auto& c : cases) {
    std::string bytes = parts.Bytes();
    const size_t end = bytes.size() - ZipFileParts::kEndRecordBytes;
    ZipFileParts::SetField(bytes, end + ZipFileParts::kEndEntriesOnDisk, 2, c.records);
    ZipFileParts::SetField(bytes, end + ZipFileParts::kEndEntries, 2, c.records);
    WriteFile("lying.zip", bytes);
    auto archive = Open("lying.zip", 0);
    EXPECT_TRUE(archive->LastError().contains(QString::fromLatin1(c.reason))) << archive->LastError().toStdString();
  }
}

// Each entry is within its own limit, together they are not: the entry that would go beyond the archive's
// budget is refused before it is read, a small one still fits, and the bytes of a failed extraction count.
TEST_F(ZipArchiveTest, TheExtractionsOfAnArchiveTogetherStayWithinItsBudgetOfBytes) {
  constexpr size_t kMiB = size_t{1} << 20;
  using Talvaro::ZipArchive;
  static_assert(40 * kMiB <= ZipArchive::kMostBytesToFolder && 15 * kMiB <= ZipArchive::kMostBytesToMemory &&
                    95 * kMiB <= ZipArchive::kMostBytesInAll && 110 * kMiB > ZipArchive::kMostBytesInAll,
                "the sizes below fit the limits");
  RawEntry good = MakeEntry("PrinterFiles/good.joboptions", std::string(40 * kMiB, '\0'));
  RawEntry badCrc = good;
  badCrc.name = "PrinterFiles/bad.joboptions";
  badCrc.crc ^= 1;
  RawEntry prefs = MakeEntry("Project/1.prefs", std::string(15 * kMiB, '\0'));
  RawEntry secondPrefs = prefs;
  secondPrefs.name = "Project/2.prefs";
  WritePackage("p.zip", {badCrc, good, prefs, secondPrefs, MakeEntry("small.txt", "small")});
  auto archive = Open("p.zip", 5);
  EXPECT_FALSE(archive->ExtractCurrentToFolder(QtPath("out"), ""));  // 40 MiB read, CRC wrong
  archive->Next();
  EXPECT_TRUE(archive->ExtractCurrentToFolder(QtPath("out"), "")) << archive->LastError().toStdString();  // 80
  archive->Next();
  EXPECT_EQ(archive->ExtractCurrentToMemory("").size(), static_cast<int>(15 * kMiB));  // 95
  archive->Next();
  EXPECT_TRUE(archive->ExtractCurrentToMemory("").isEmpty());  // 110 would be too much
  const std::string refusal = "Can't extract Project/2.prefs from " + ShownPath("p.zip") +
                              ": its entries would take more than 96 MB together.";
  EXPECT_EQ(archive->LastError().toStdString(), refusal);
  ASSERT_FALSE(Diagnostics().empty());
  EXPECT_EQ(Diagnostics().back(), "Talvaro::ZipArchive::ExtractCurrentToMemory: " + refusal);
  EXPECT_FALSE(archive->ExtractCurrentToFolder(QtPath("out"), ""));
  EXPECT_FALSE(Exists("out/Project/2.prefs"));
  archive->Next();
  EXPECT_EQ(archive->ExtractCurrentToMemory("").toStdString(), "small");
  EXPECT_EQ(FilesBelow("out"), std::vector<std::string>{"PrinterFiles/good.joboptions"});
}

// Entries that each extract: past the archive's budget of entries, into a folder or into memory, the next is
// refused, also once the archive is walked afresh.
TEST_F(ZipArchiveTest, AnArchiveLetsNoMoreThanItsBudgetOfEntriesBeExtracted) {
  std::vector<RawEntry> entries = {MakeEntry("folder/", "")};
  for (int i = 1; i <= Talvaro::ZipArchive::kMostEntriesInAll; ++i) {
    entries.push_back(MakeEntry("folder/" + std::to_string(i), "i"));
  }
  WritePackage("p.zip", entries);
  auto archive = Open("p.zip", static_cast<int32_t>(entries.size()));
  int extracted = 0;
  for (int i = 0; !archive->AtEnd(); archive->Next(), ++i) {
    const bool done = i % 2 == 0 ? archive->ExtractCurrentToFolder(QtPath("out"), "")
                                 : archive->ExtractCurrentToMemory("") == "i";
    extracted += done ? 1 : 0;
  }
  EXPECT_EQ(extracted, Talvaro::ZipArchive::kMostEntriesInAll);
  EXPECT_EQ(archive->LastError().toStdString(), "Can't extract folder/64 from " + ShownPath("p.zip") +
                                                    ": more than 64 of its entries would be extracted.");
  EXPECT_FALSE(Exists("out/folder/64"));
  EXPECT_EQ(archive->OpenArchive(), static_cast<int32_t>(entries.size()));
  archive->Next();
  EXPECT_FALSE(archive->ExtractCurrentToFolder(QtPath("again"), ""));
  EXPECT_FALSE(Exists("again/folder/1"));
}

#if ZZ_POSIX_MAPPING
// The permission bits of the archive's entries are the POSIX mapping's; Windows files have none to take.
TEST_F(ZipArchiveTest, ExtractedFilesArePrivateToTheUserAndGetNoExecutePermission) {
  std::vector<RawEntry> entries = {MakeEntry("open/", ""), MakeEntry("open/all.sh", "#!/bin/sh\n"),
                                   MakeEntry("open/read-only.txt", "r")};
  entries[0].externalAttributes = 0777u << 16 | 0x10;
  entries[1].externalAttributes = 0777u << 16;
  entries[2].externalAttributes = 0444u << 16;
  WritePackage("p.zip", entries);
  const mode_t savedMask = umask(0);  // the files start with every permission the process would give
  auto archive = Open("p.zip", 3);
  for (; !archive->AtEnd(); archive->Next()) EXPECT_TRUE(archive->ExtractCurrentToFolder(QtPath("out"), ""));
  umask(savedMask);
  const auto mode = [this](const std::string& relative) {
    struct stat info {};
    EXPECT_EQ(stat(Posix(relative).c_str(), &info), 0);
    return info.st_mode & 07777;
  };
  EXPECT_EQ(mode("out/open"), 0700u);
  EXPECT_EQ(mode("out/open/all.sh"), 0600u);
  EXPECT_EQ(mode("out/open/read-only.txt"), 0600u);
}

#endif

}  // namespace
