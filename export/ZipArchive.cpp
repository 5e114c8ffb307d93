#include "export/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <vector>

#include "core/errors/GException.h"
#include "core/files/GPlatformPathText.h"
#include "core/messages/GDiagnostics.h"
#include "export/GZipEntryName.h"
#include "export/GZipEntryReader.h"
#include "export/GZipFileFunctions.h"
#include "platform/WinAPI.h"
#include "qtcore/GQUIConversions.h"

namespace Talvaro {

namespace {

constexpr uLong kMostNameOrExtraBytes = 65536;
constexpr uLong kFolderAttribute = 0x10;  // MS-DOS attribute of a folder entry
// The fixed parts of an entry's local header and of its record in the central directory; no archive holds
// more records than its file has room for both of each.
constexpr uint64_t kLocalHeaderBytes = 30;
constexpr uint64_t kCentralRecordBytes = 46;

// The bytes of the archive file that one record of the central directory claims: from its entry's local
// header to the end of its data, [start, end).
struct ClaimedBytes {
  uint64_t start;
  uint64_t end;
};

// Whether two of the claims share bytes.
bool AnyOverlap(std::vector<ClaimedBytes>& claims) {
  std::sort(claims.begin(), claims.end(),
            [](const ClaimedBytes& a, const ClaimedBytes& b) { return a.start < b.start; });
  for (size_t i = 1; i < claims.size(); ++i) {
    if (claims[i].start < claims[i - 1].end) return true;
  }
  return false;
}

// The size of the archive file as the platform's file calls, through which minizip reads it, see it; 0 when
// it cannot be told.
uint64_t FileBytes(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WinText(path.c_str()), GetFileExInfoStandard, &data)) return 0;
  return uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
}

void Diagnose(const char* operation, const QString& text) {
  SendDiagnostic(kDiagnosticFailure, GString("Talvaro::ZipArchive::") + GString(operation), ToGString(text));
}

GBuffer Latin1Bytes(const QString& password) {
  const QByteArray bytes = password.toLatin1();
  return GBuffer(bytes.constData(), bytes.size());
}

// The Unix permissions in the upper half of an entry's external attributes, as Qt's permissions.
QFile::Permissions EntryPermissions(uLong externalAttributes) {
  const struct {
    uLong bit;
    QFile::Permissions permissions;
  } kBits[] = {{0400, QFile::ReadOwner | QFile::ReadUser}, {0200, QFile::WriteOwner | QFile::WriteUser},
               {0100, QFile::ExeOwner | QFile::ExeUser},   {0040, QFile::ReadGroup},
               {0020, QFile::WriteGroup},                  {0010, QFile::ExeGroup},
               {0004, QFile::ReadOther},                   {0002, QFile::WriteOther},
               {0001, QFile::ExeOther}};
  const uLong mode = externalAttributes >> 16;
  QFile::Permissions permissions;
  for (const auto& entry : kBits) {
    if ((mode & entry.bit) != 0) permissions |= entry.permissions;
  }
  return permissions;
}

// The permissions for the user alone, and for a file without execute permission: what the plug-in extracts
// is the user's (a package holds the user's settings), and an archive may not make programs of its files.
QFile::Permissions WithoutWidening(QFile::Permissions permissions, bool isFolder) {
  permissions &= QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                 QFile::ExeUser;
  if (!isFolder) permissions &= ~(QFile::ExeOwner | QFile::ExeUser);
  return permissions;
}

// The archive's path as the platform's file calls take it; empty for a path that would name another file
// there (GToPlatformPathText refuses it), which no call opens.
std::u16string PlatformPathOf(const QString& archivePath) {
  try {
    return GToPlatformPathText(FromQtFilePath(archivePath));
  } catch (const GException&) {
    return {};
  }
}

}  // namespace

ZipArchive::ZipArchive(const QString& archivePath)
    : fArchivePath(QDir::toNativeSeparators(archivePath)),
      fPlatformPath(PlatformPathOf(archivePath)),
      fLastError(tr("No last error, the user should not get this message.")) {}

ZipArchive::~ZipArchive() {
  if (fArchive != nullptr) unzClose(fArchive);
}

int32_t ZipArchive::OpenArchive() {
  fCurrentIndex = 0;
  fEntryCount = 0;
  const bool opening = fArchive == nullptr;
  if (opening) {
    zlib_filefunc64_def functions;
    FillPlatformZipFileFunctions(functions);
    if (!fPlatformPath.empty()) fArchive = unzOpen2_64(fPlatformPath.c_str(), &functions);
    if (fArchive == nullptr) {
      Diagnose("OpenArchive", QStringLiteral("Can't open zip archive: ") + fArchivePath);
      return 0;
    }
  }
  unz_global_info64 global;
  if (unzGetGlobalInfo64(fArchive, &global) != UNZ_OK) {
    Diagnose("StartIterate", QStringLiteral("Error with zipfile in unzGetGlobalInfo"));
    return 0;
  }
  if (opening && !CheckEntryLayout(global.number_entry)) {
    Diagnose("OpenArchive", fLastError);
    unzClose(fArchive);
    fArchive = nullptr;
    return 0;
  }
  fEntryCount = static_cast<int32_t>(std::min<ZPOS64_T>(global.number_entry, std::numeric_limits<int32_t>::max()));
  if (fEntryCount > 0) {
    if (unzGoToFirstFile(fArchive) != UNZ_OK) {
      Diagnose("StartIterate", QStringLiteral("Error with zipfile in unzGoToFirstFile"));
      fCurrentName.clear();
    } else {
      ReadCurrentEntry();
    }
  }
  return fEntryCount;
}

// minizip 1.1 tells where a record of the central directory is (unzGetOffset64, unzGetFilePos64) but not
// where the local header it names is. Opening the entry raw reads that header, and the position of its data
// (unzGetCurrentFileZStreamPos64) less the header's fixed part, name and extra field (unzGetLocalExtrafield
// without a buffer answers its length) gives the header's offset back. The extraction opens entries the
// same way, so a record whose local header does not agree with it, which does not open here, never yields
// data and claims no bytes.
bool ZipArchive::CheckEntryLayout(uint64_t recordCount) {
  if (recordCount > FileBytes(fPlatformPath) / (kLocalHeaderBytes + kCentralRecordBytes)) {
    fLastError = tr("Can't open zip archive %1: its directory claims more entries than the file can hold.")
                     .arg(fArchivePath);
    return false;
  }
  std::vector<ClaimedBytes> claims;
  claims.reserve(static_cast<size_t>(recordCount));
  for (uint64_t record = 0; record < recordCount; ++record) {
    unz_file_info64 info;
    if ((record == 0 ? unzGoToFirstFile(fArchive) : unzGoToNextFile(fArchive)) != UNZ_OK ||
        unzGetCurrentFileInfo64(fArchive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      fLastError = tr("Can't open zip archive %1: its directory cannot be read to its end.").arg(fArchivePath);
      return false;
    }
    if (unzOpenCurrentFile2(fArchive, nullptr, nullptr, 1) != UNZ_OK) continue;
    const uint64_t dataStart = unzGetCurrentFileZStreamPos64(fArchive);
    const uint64_t localExtraBytes = static_cast<uint64_t>(std::max(unzGetLocalExtrafield(fArchive, nullptr, 0), 0));
    unzCloseCurrentFile(fArchive);
    const uint64_t headerBytes = kLocalHeaderBytes + info.size_filename + localExtraBytes;
    const uint64_t dataBytes =
        std::min<uint64_t>(info.compressed_size, std::numeric_limits<uint64_t>::max() - dataStart);
    claims.push_back({dataStart - std::min(headerBytes, dataStart), dataStart + dataBytes});
  }
  if (AnyOverlap(claims)) {
    fLastError = tr("Can't open zip archive %1: two of its entries lie on the same bytes of the file.")
                     .arg(fArchivePath);
    return false;
  }
  return true;
}

bool ZipArchive::Next() {
  if (++fCurrentIndex >= fEntryCount) {
    fCurrentIndex = fEntryCount;
    return false;
  }
  if (unzGoToNextFile(fArchive) != UNZ_OK) {
    Diagnose("Next", QStringLiteral("Error with zipfile in unzGoToNextFile"));
    fCurrentName.clear();
    return false;
  }
  return ReadCurrentEntry();
}

bool ZipArchive::ReadCurrentEntry() {
  fCurrentName.clear();
  if (unzGetCurrentFileInfo64(fArchive, &fCurrentInfo, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
      fCurrentInfo.size_filename > kMostNameOrExtraBytes || fCurrentInfo.size_file_extra > kMostNameOrExtraBytes) {
    return false;
  }
  QByteArray name(static_cast<int>(fCurrentInfo.size_filename + 1), '\0');
  QByteArray extra(static_cast<int>(fCurrentInfo.size_file_extra + 1), '\0');
  if (unzGetCurrentFileInfo64(fArchive, &fCurrentInfo, name.data(), static_cast<uLong>(name.size()), extra.data(),
                              static_cast<uLong>(extra.size()), nullptr, 0) != UNZ_OK) {
    return false;
  }
  name.truncate(static_cast<int>(std::min<uLong>(fCurrentInfo.size_filename, name.size() - 1)));
  extra.truncate(static_cast<int>(std::min<uLong>(fCurrentInfo.size_file_extra, extra.size() - 1)));
  fCurrentName = CleanEntryName(DecodeEntryName(name, extra));
  return true;
}

bool ZipArchive::CurrentIsFolder() const {
  const QString path = QString(fCurrentName).replace(QLatin1Char('\\'), QLatin1Char('/'));
  return path.endsWith(QLatin1Char('/')) || (fCurrentInfo.external_fa & kFolderAttribute) != 0;
}

bool ZipArchive::ExtractCurrentToFolder(const QString& folder, const QString& password) {
  const QString relativePath = QString(fCurrentName).replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QDir target(folder);
  if (!IsPlainRelativePath(relativePath)) {
    fLastError = tr("Can't extract %1 from %2: its path leaves the folder or names a device.")
                     .arg(relativePath, fArchivePath);
    return false;
  }
  if (!BudgetAdmitsCurrent(relativePath)) return false;
  if (CurrentIsFolder()) {
    const QString folderPath = QDir::cleanPath(target.absoluteFilePath(relativePath));
    --fEntriesLeft;
    if (!QDir().mkpath(folderPath)) {
      fLastError = tr("Can't create folder %1.").arg(folderPath);
      return false;
    }
    AddEntryPermissions(folderPath, true);
    return true;
  }
  const QString filePath = QDir::cleanPath(target.absoluteFilePath(relativePath));
  const QString cleanRelativePath = QDir::cleanPath(relativePath);  // without empty levels
  const int lastSlash = cleanRelativePath.lastIndexOf(QLatin1Char('/'));
  const QString relativeFolder = lastSlash < 0 ? QString() : cleanRelativePath.left(lastSlash);
  if (!MakeFolderInside(QDir::cleanPath(target.absolutePath()), relativeFolder, relativePath)) return false;
  if (!CopyCurrentToFile(relativePath, filePath, password)) {
    QFile::remove(filePath);
    return false;
  }
  return true;
}

bool ZipArchive::MakeFolderInside(const QString& targetPath, const QString& relativeFolder,
                                  const QString& relativePath) {
  if (targetPath != fCheckedTarget) {
    fCheckedTarget = targetPath;
    fCheckedLevels.clear();
    fCanonicalTarget.clear();
  }
  if (!fCheckedLevels.contains(QString())) {
    if (!QDir().mkpath(targetPath)) {
      fLastError = tr("Can't create folder %1.").arg(targetPath);
      return false;
    }
    fCheckedLevels.insert(QString());
  }
  for (int slash = 0; slash >= 0 && !relativeFolder.isEmpty();) {
    slash = relativeFolder.indexOf(QLatin1Char('/'), slash + 1);
    const QString level = slash < 0 ? relativeFolder : relativeFolder.left(slash);
    if (fCheckedLevels.contains(level)) continue;
    const QString levelPath = targetPath + QLatin1Char('/') + level;
    // A level made here is a real folder inside the one above it; one that was there may be a link.
    if (!QDir().mkdir(levelPath)) {
      const QFileInfo existing(levelPath);
      if (!existing.isDir()) {
        fLastError = tr("Can't create folder %1.").arg(levelPath);
        return false;
      }
      if (existing.isSymLink() && !LiesInsideTarget(existing.canonicalFilePath())) {
        fLastError = tr("Can't extract %1 from %2: its path leaves the folder or names a device.")
                         .arg(relativePath, fArchivePath);
        return false;
      }
    }
    fCheckedLevels.insert(level);
  }
  return true;
}

bool ZipArchive::LiesInsideTarget(const QString& canonicalPath) {
  if (fCanonicalTarget.isEmpty()) fCanonicalTarget = QFileInfo(fCheckedTarget).canonicalFilePath();
  return !canonicalPath.isEmpty() && !fCanonicalTarget.isEmpty() &&
         (canonicalPath == fCanonicalTarget || canonicalPath.startsWith(fCanonicalTarget + QLatin1Char('/')));
}

bool ZipArchive::ReadPiece(GZipEntryReader& reader, QByteArray& piece, int32_t most) {
  piece.resize(most);
  int32_t filled = 0;
  while (filled < most) {
    const int32_t count = reader.Read(reinterpret_cast<uint8_t*>(piece.data()) + filled, most - filled);
    if (count < 0) return false;
    if (count == 0) break;
    filled += count;
  }
  fBytesLeft -= std::min<uint64_t>(static_cast<uint64_t>(filled), fBytesLeft);
  piece.resize(filled);
  return true;
}

int32_t ZipArchive::PieceBytes(uint64_t limit) const {
  return static_cast<int32_t>(std::min<uint64_t>(fCurrentInfo.uncompressed_size, limit) + 1);
}

bool ZipArchive::CopyCurrentToFile(const QString& relativePath, const QString& filePath, const QString& password) {
  GZipEntryReader reader(fArchive, fCurrentInfo);
  if (!OpenWithinBudget(reader, password, kMostBytesToFolder)) {
    fLastError = tr("Can't read file %1 from %2. %2 is probably corrupt.").arg(relativePath, fArchivePath);
    return false;
  }
  // Unbuffered: each piece goes to the file in one write, an entry of up to a piece in one in all.
  QFile file(filePath);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
    fLastError = tr("Can't write in %1.").arg(filePath);
    return false;
  }
  const int32_t pieceBytes = PieceBytes(kMostBytesPerWrite);
  QByteArray piece;
  do {
    if (!ReadPiece(reader, piece, pieceBytes)) {
      fLastError = tr("Can't read from %1").arg(fArchivePath);
      return false;
    }
    if (file.write(piece) != piece.size()) {
      fLastError = tr("Can't write to %1.").arg(filePath);
      return false;
    }
  } while (piece.size() == pieceBytes);
  // The new file's permissions are set on the open file, without asking the file system for them: a file
  // that was opened for writing is read and write for its user.
  const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
  if (!file.setPermissions(WithoutWidening(readWrite | EntryPermissions(fCurrentInfo.external_fa), false))) {
    fLastError = tr("Can't write to %1.").arg(filePath);
    return false;
  }
  file.close();
  // The CRC of the data is known only now; a file whose data did not check out is no extracted file.
  if (!reader.Close()) {
    fLastError = tr("Can't close current file %1.").arg(relativePath);
    return false;
  }
  return true;
}

void ZipArchive::AddEntryPermissions(const QString& path, bool isFolder) const {
  const QFile::Permissions permissions = QFile::permissions(path) | EntryPermissions(fCurrentInfo.external_fa);
  QFile::setPermissions(path, WithoutWidening(permissions, isFolder));
}

bool ZipArchive::BudgetAdmitsCurrent(const QString& relativePath) {
  if (fEntriesLeft <= 0) {
    fLastError = tr("Can't extract %1 from %2: more than %3 of its entries would be extracted.")
                     .arg(relativePath, fArchivePath, QString::number(kMostEntriesInAll));
    return false;
  }
  if (fCurrentInfo.uncompressed_size > fBytesLeft) {
    fLastError = tr("Can't extract %1 from %2: its entries would take more than %3 MB together.")
                     .arg(relativePath, fArchivePath, QString::number(kMostBytesInAll >> 20));
    return false;
  }
  return true;
}

// Only an entry that opens takes from the budget: a wrong password is refused before any data is read.
bool ZipArchive::OpenWithinBudget(GZipEntryReader& reader, const QString& password, uint64_t entryLimit) {
  if (!reader.Open(Latin1Bytes(password), std::min(entryLimit, fBytesLeft))) return false;
  --fEntriesLeft;
  return true;
}

QByteArray ZipArchive::ExtractCurrentToMemory(const QString& password) {
  if (!BudgetAdmitsCurrent(fCurrentName)) {
    Diagnose("ExtractCurrentToMemory", fLastError);
    return QByteArray();
  }
  GZipEntryReader reader(fArchive, fCurrentInfo);
  if (!OpenWithinBudget(reader, password, kMostBytesToMemory)) {
    Diagnose("ExtractCurrentToMemory", QStringLiteral("Error with zipfile in unzOpenCurrentFilePassword"));
    return QByteArray();
  }
  // One piece of the entry's declared size and a byte more, which an entry that keeps its word leaves free.
  QByteArray data;
  if (!ReadPiece(reader, data, PieceBytes(kMostBytesToMemory))) {
    Diagnose("ExtractCurrentToMemory", QStringLiteral("Error with zipfile in unzReadCurrentFile"));
    return QByteArray();
  }
  if (!reader.Close()) {
    Diagnose("ExtractCurrentToMemory", QStringLiteral("Error with zipfile in unzCloseCurrentFile"));
    return QByteArray();
  }
  return data;
}

}  // namespace Talvaro
