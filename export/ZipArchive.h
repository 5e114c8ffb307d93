// Talvaro::ZipArchive: reads a Zozuriror package. It opens a zip file, walks its entries in archive order,
// gives each entry's name decoded and cleaned (GZipEntryName.h), and extracts the current entry, with or
// without a password, into a folder (keeping the entry's relative path) or into memory. minizip reads the
// archive's structure through the platform's file calls (GZipFileFunctions.h); the entries' data is read by
// GZipEntryReader.
//
// Nothing throws. An extraction that fails answers false or empty and leaves a translated text as the last
// error; opening and walking failures answer 0 or false and are reported as diagnostics (level -2, context
// "Talvaro::ZipArchive::" and the operation, core/messages/GDiagnostics.h). A package is outside input: an
// entry is only written inside the folder it is extracted to and not under a device's name, an entry larger
// than the extraction's limit is refused before and while it is read, and a file is kept only when its data
// was read completely with the right CRC. Passwords appear in no text.
#pragma once

#include <unzip.h>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>

namespace Talvaro {

class ZipArchive : public QObject {
  Q_OBJECT

 public:
  // The largest entries extracted into memory (the settings) and into a folder (a preset).
  static constexpr uint64_t kMostBytesToMemory = uint64_t{16} << 20;
  static constexpr uint64_t kMostBytesToFolder = uint64_t{64} << 20;

  // Keeps the path (with the system's separators); nothing is opened yet.
  explicit ZipArchive(const QString& archivePath);
  ~ZipArchive() override;

  // Opens the archive (once) and goes to its first entry; answers the number of entries, 0 on failure.
  // Called again, it starts the walk afresh.
  int32_t OpenArchive();
  bool AtEnd() const { return fCurrentIndex >= fEntryCount; }
  // Goes to the next entry; true when its name could be read.
  bool Next();
  // The decoded and cleaned name of the current entry; empty when it could not be read.
  QString CurrentName() const { return fCurrentName; }
  // Whether the current entry is a folder: its name ends in a separator or its MS-DOS folder bit is set.
  bool CurrentIsFolder() const;

  // Extracts the current entry below the folder, with its relative path: a folder entry as a folder, a file
  // entry as a file (a failed or incomplete one is deleted). Permissions are the current ones plus those the
  // entry carries, but never write permission for group and others, nor execute permission for a file.
  bool ExtractCurrentToFolder(const QString& folder, const QString& password);
  // The current entry's data; empty after any failure.
  QByteArray ExtractCurrentToMemory(const QString& password);
  // The text of the last extraction failure.
  QString LastError() const { return fLastError; }

 private:
  // Reads the current entry's information and name; false, with an empty name, when it cannot be read.
  bool ReadCurrentEntry();
  // Copies the entry's data into the file; false (with the last error set) when that failed.
  bool CopyCurrentToFile(const QString& relativePath, const QString& filePath, const QString& password);
  void AddEntryPermissions(const QString& path, bool isFolder) const;

  QString fArchivePath;
  unzFile fArchive = nullptr;
  int32_t fCurrentIndex = 0;
  int32_t fEntryCount = 0;
  unz_file_info64 fCurrentInfo{};
  QString fCurrentName;
  QString fLastError;
};

}  // namespace Talvaro
