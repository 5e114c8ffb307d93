// The zip tests' fixture: packages written with minizip's writer (the stand-in's ZipPackageWriter) into a
// fresh folder, opened with the plug-in's reader, and the diagnostics sent meanwhile.
#pragma once

#include <QDir>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/zozuriror/ZipPackageWriter.h"
#include "core/messages/GDiagnostics.h"
#include "export/ZipArchive.h"
#include "qtcore/GQUIConversions.h"
#include "tests/support/ExceptionTestSupport.h"
#include "tests/support/TempFolderFixture.h"

using RawEntry = ZipPackageWriter::RawEntry;

inline RawEntry MakeEntry(const std::string& name, const std::string& data, const std::string& password = "",
                          int method = Z_DEFLATED) {
  return ZipPackageWriter::MakeEntry(name, data, password, method);
}

// An archive file cut into the parts that the writer lays out, so that a test can repeat, rename or move the
// records of its central directory: the entries (local headers and data) from the start of the file, the
// directory's records, and the end record (the writer writes no comment). Bytes joins them again, the end
// record's counts, directory size and offset made to fit.
struct ZipFileParts {
  // The fields of the headers that the tests change, as offsets into a local header or a directory record.
  static constexpr size_t kLocalCompressedSize = 18, kLocalNameLength = 26, kLocalHeaderBytes = 30;
  static constexpr size_t kRecordCompressedSize = 20, kRecordNameLength = 28, kRecordExtraLength = 30,
                          kRecordCommentLength = 32, kRecordLocalOffset = 42, kRecordName = 46;
  static constexpr size_t kEndRecordBytes = 22, kEndEntriesOnDisk = 8, kEndEntries = 10, kEndDirectoryBytes = 12,
                          kEndDirectoryOffset = 16;

  static uint32_t Field(const std::string& bytes, size_t offset, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes.at(offset + i));
    return value;
  }
  static void SetField(std::string& bytes, size_t offset, int size, uint32_t value) {
    for (int i = 0; i < size; ++i) bytes.at(offset + i) = static_cast<char>(value >> (8 * i) & 0xFF);
  }

  explicit ZipFileParts(const std::string& file) {
    end = file.substr(file.size() - kEndRecordBytes);
    const size_t directory = Field(end, kEndDirectoryOffset, 4);
    entries = file.substr(0, directory);
    for (size_t at = directory; at < file.size() - kEndRecordBytes;) {
      const size_t length = kRecordName + Field(file, at + kRecordNameLength, 2) +
                            Field(file, at + kRecordExtraLength, 2) + Field(file, at + kRecordCommentLength, 2);
      records.push_back(file.substr(at, length));
      at += length;
    }
  }

  std::string Bytes() const {
    std::string directory;
    for (const std::string& record : records) directory += record;
    std::string joined = end;
    SetField(joined, kEndEntriesOnDisk, 2, static_cast<uint32_t>(records.size()));
    SetField(joined, kEndEntries, 2, static_cast<uint32_t>(records.size()));
    SetField(joined, kEndDirectoryBytes, 4, static_cast<uint32_t>(directory.size()));
    SetField(joined, kEndDirectoryOffset, 4, static_cast<uint32_t>(entries.size()));
    return entries + directory + joined;
  }

  // A copy of a record with another name of the same length (minizip checks the length against the local
  // header's, not the name).
  static std::string Renamed(std::string record, const std::string& name) {
    EXPECT_EQ(Field(record, kRecordNameLength, 2), name.size());
    record.replace(kRecordName, name.size(), name);
    return record;
  }
  // Where the data of the entry whose local header is at the offset starts.
  uint32_t DataOffset(uint32_t localOffset) const {
    return localOffset + kLocalHeaderBytes + Field(entries, localOffset + kLocalNameLength, 2) +
           Field(entries, localOffset + kLocalNameLength + 2, 2);
  }
  // A copy of a record naming the local header at the offset.
  static std::string Moved(std::string record, uint32_t localOffset) {
    SetField(record, kRecordLocalOffset, 4, localOffset);
    return record;
  }

  std::string entries;
  std::vector<std::string> records;
  std::string end;
};

class ZipTest : public TempFolderTest, private GDiagnosticListener {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    AddDiagnosticListener(this);
  }
  void TearDown() override {
    RemoveDiagnosticListener(this);
    TempFolderTest::TearDown();
  }

  void WritePackage(const std::string& relative, const std::vector<RawEntry>& entries) const {
    ZipPackageWriter writer(Path(relative));
    ASSERT_TRUE(writer.IsOpen());
    for (const RawEntry& entry : entries) ASSERT_TRUE(writer.AddRawEntry(entry));
    ASSERT_TRUE(writer.Close());
  }

  // The parts of a package written from the entries.
  ZipFileParts PartsOf(const std::vector<RawEntry>& entries) const {
    WritePackage("parts.zip", entries);
    return ZipFileParts(ReadFile("parts.zip"));
  }

  // The files (not folders) below a folder of the test's, as paths relative to it.
  std::vector<std::string> FilesBelow(const std::string& relative) const {
    std::vector<std::string> files;
    if (!Exists(relative)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Posix(relative))) {
      if (entry.is_regular_file()) {
        files.push_back(std::filesystem::relative(entry.path(), Posix(relative)).generic_string());
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  QString QtPath(const std::string& relative = "") const { return ToQtFilePath(Path(relative)); }
  // The same path as the archive's messages show it, with the system's separators.
  std::string ShownPath(const std::string& relative) const {
    return QDir::toNativeSeparators(QtPath(relative)).toStdString();
  }

  // The archive, opened and on its first entry.
  std::unique_ptr<Talvaro::ZipArchive> Open(const std::string& relative, int32_t expectedEntries) const {
    auto archive = std::make_unique<Talvaro::ZipArchive>(QtPath(relative));
    EXPECT_EQ(archive->OpenArchive(), expectedEntries);
    return archive;
  }

  // The diagnostics sent since the test began, one "context: text" each.
  const std::vector<std::string>& Diagnostics() const { return fDiagnostics; }

 private:
  void OnDiagnostic(int32_t level, const GString& context, const GString& text) override {
    EXPECT_EQ(level, kDiagnosticFailure);
    fDiagnostics.push_back(Utf8Of(context) + ": " + Utf8Of(text));
  }

  std::vector<std::string> fDiagnostics;
};
