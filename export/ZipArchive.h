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
//
// A crafted archive can also make a small file stand for much data: many records of its central directory
// naming one entry, or entries that share bytes, each extracted anew. An archive is refused when it opens
// if two of its records claim the same bytes of the file (from an entry's local header to the end of its
// data), if its directory claims more records than the file can hold, or if the directory cannot be read to
// its end. And all the extractions of one archive together have a budget of bytes and of entries, failed
// extractions included; past it every extraction is refused.
#pragma once

#include <unzip.h>

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <string>

class GZipEntryReader;

namespace Talvaro {

class ZipArchive : public QObject {
  Q_OBJECT

 public:
  // The largest entries extracted into memory (the settings) and into a folder (a preset).
  static constexpr uint64_t kMostBytesToMemory = uint64_t{16} << 20;
  static constexpr uint64_t kMostBytesToFolder = uint64_t{64} << 20;
  // What all the extractions of one archive may produce together, into folders and into memory, and how
  // many entries they may read. A package holds a preset of about 200 KB, its folder and settings of a few
  // KB, and the plug-in extracts the preset and the settings once each: the bytes still let through the
  // largest preset and settings the limits above allow (80 MiB), the entries a package of many presets.
  static constexpr uint64_t kMostBytesInAll = uint64_t{96} << 20;
  static constexpr int32_t kMostEntriesInAll = 64;
  static_assert(kMostBytesInAll >= kMostBytesToFolder + kMostBytesToMemory, "a preset and settings fit");
  // An entry extracted into a folder is read and written in pieces of at most this many bytes.
  static constexpr uint64_t kMostBytesPerWrite = uint64_t{4} << 20;

  // Keeps the path (with the system's separators); nothing is opened yet.
  explicit ZipArchive(const QString& archivePath);
  ~ZipArchive() override;

  // Opens the archive (once) and goes to its first entry; answers the number of entries, 0 on failure (the
  // last error says why an archive whose records overlap or lie was refused). Called again, it starts the
  // walk afresh; the budget of the extractions stays as it is.
  int32_t OpenArchive();
  bool AtEnd() const { return fCurrentIndex >= fEntryCount; }
  // Goes to the next entry; true when its name could be read.
  bool Next();
  // The decoded and cleaned name of the current entry; empty when it could not be read.
  QString CurrentName() const { return fCurrentName; }
  // Whether the current entry is a folder: its name ends in a separator or its MS-DOS folder bit is set.
  bool CurrentIsFolder() const;

  // Extracts the current entry below the folder, with its relative path: a folder entry as a folder, a file
  // entry as a file (a failed or incomplete one is deleted). Permissions are those the entry carries for the
  // user alone, plus, for a folder, the ones it has, and for a file read and write; never execute permission
  // for a file.
  bool ExtractCurrentToFolder(const QString& folder, const QString& password);
  // The current entry's data; empty after any failure.
  QByteArray ExtractCurrentToMemory(const QString& password);
  // The text of the last extraction failure, or of the refusal of the archive.
  QString LastError() const { return fLastError; }

 private:
  // Reads the current entry's information and name; false, with an empty name, when it cannot be read.
  bool ReadCurrentEntry();
  // Whether the records of the opened archive claim bytes of their own each; false, with the last error
  // set, when not. Leaves the archive on no particular entry.
  bool CheckEntryLayout(uint64_t recordCount);
  // Whether the budget lets the current entry be read: an entry is left and its declared size fits in the
  // bytes left; false, with the last error set, when not.
  bool BudgetAdmitsCurrent(const QString& relativePath);
  // Opens the reader on the current entry within its limit and the budget's bytes, and takes an entry of
  // the budget when it opened.
  bool OpenWithinBudget(GZipEntryReader& reader, const QString& password, uint64_t entryLimit);
  // Makes the folder relativeFolder of a file entry below the target, level by level, and checks each level
  // that was there already, which may be a link, for lying inside the target; a level made here is a real
  // folder inside the one above it. Each level is made or checked once for the extractions into one
  // target. False, with the last error set (relativePath is the entry's), when a level cannot be made or
  // leads out of the target.
  bool MakeFolderInside(const QString& targetPath, const QString& relativeFolder, const QString& relativePath);
  // Whether the canonical path is the target's or lies below it.
  bool LiesInsideTarget(const QString& canonicalPath);
  // Reads up to most bytes of the open entry into piece, which ends up as long as what was read; false when
  // the reader failed. A piece shorter than most holds the end of the entry's data.
  bool ReadPiece(GZipEntryReader& reader, QByteArray& piece, int32_t most);
  // The bytes of a piece: the current entry's declared size, at most the limit, and one more, so that the
  // piece that ends the data also meets its end.
  int32_t PieceBytes(uint64_t limit) const;
  // Copies the entry's data into the file, in pieces of kMostBytesPerWrite, and gives it the entry's
  // permissions; false (with the last error set) when that failed.
  bool CopyCurrentToFile(const QString& relativePath, const QString& filePath, const QString& password);
  void AddEntryPermissions(const QString& path, bool isFolder) const;

  QString fArchivePath;
  std::u16string fPlatformPath;  // what the platform's file calls open, empty for a path they must not
  unzFile fArchive = nullptr;
  int32_t fCurrentIndex = 0;
  int32_t fEntryCount = 0;
  unz_file_info64 fCurrentInfo{};
  QString fCurrentName;
  QString fLastError;
  uint64_t fBytesLeft = kMostBytesInAll;
  int32_t fEntriesLeft = kMostEntriesInAll;
  // The target of the last extraction into a folder, its levels made or checked (relative paths, "" for the
  // target itself) and its canonical path once a link needed it.
  QString fCheckedTarget;
  QSet<QString> fCheckedLevels;
  QString fCanonicalTarget;
};

}  // namespace Talvaro
