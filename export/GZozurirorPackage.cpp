#include "export/GZozurirorPackage.h"

#include <memory>

#include "export/GJobFolders.h"
#include "export/GPackagePassword.h"
#include "export/ZipArchive.h"
#include "qtcore/GQUIConversions.h"
#include "settings/GPrefMemoryModule.h"

namespace {

const QString kPrinterFilesFolder = QStringLiteral("PrinterFiles/");
const QString kSettingsEntry = QStringLiteral("Project/Project.prefs");

// The current entry's path below the folder it is extracted to, with "/" separators.
QString RelativePathOf(const Talvaro::ZipArchive& archive) {
  return archive.CurrentName().replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool IsPrinterFileEntry(const Talvaro::ZipArchive& archive) {
  return archive.CurrentName().contains(kPrinterFilesFolder) && !archive.CurrentIsFolder();
}

// One extraction's folder (remembered until the last printer file extracted into it lets go of it), its
// password, and the package opened on its first entry.
struct PackageExtraction {
  explicit PackageExtraction(const GPathName& package)
      : folder(std::make_shared<const GCPTSmartPathName>(CreateExtractionFolder())),
        password(ToQString(GetZozurirorPackagePassword())),
        archive(ToQtFilePath(package)),
        entryCount(archive.OpenArchive()) {}

  // Extracts the current entry into the folder; on success the printer file is the folder and its name. An
  // entry that does not extract because the folder takes no files throws why (CheckFolderTakesFiles); one that
  // does not read answers false.
  bool ExtractPrinterFile(GExtractedPrinterFile& printerFile) {
    const GPathName& path = folder->GetPathName();
    if (!archive.ExtractCurrentToFolder(ToQtFilePath(path), password)) {
      CheckFolderTakesFiles(path);
      return false;
    }
    printerFile = GExtractedPrinterFile(GPathName(path, ToGString(RelativePathOf(archive))), folder);
    return true;
  }

  const std::shared_ptr<const GCPTSmartPathName> folder;
  const QString password;
  Talvaro::ZipArchive archive;
  const int32_t entryCount;
};

}  // namespace

bool ExtractPrinterFile(const GPathName& package, GExtractedPrinterFile& printerFile) {
  PackageExtraction extraction(package);
  for (Talvaro::ZipArchive& archive = extraction.archive; !archive.AtEnd(); archive.Next()) {
    if (IsPrinterFileEntry(archive) && extraction.ExtractPrinterFile(printerFile)) return true;
  }
  return false;
}

// The first settings entry is the settings, and the first printer file that extracts the printer file:
// neither is extracted again for a later entry of the same kind.
bool ExtractZozurirorPackage(const GPathName& package, GExtractedPrinterFile& printerFile, GPrefModule& settings) {
  PackageExtraction extraction(package);
  if (extraction.entryCount == 0) return false;
  QByteArray prefs;
  bool prefsRead = false;
  bool printerFileFound = false;
  GExtractedPrinterFile extracted;
  for (Talvaro::ZipArchive& archive = extraction.archive; !archive.AtEnd() && !(prefsRead && printerFileFound);
       archive.Next()) {
    if (archive.CurrentName() == kSettingsEntry) {
      if (!prefsRead) prefs = archive.ExtractCurrentToMemory(extraction.password);
      prefsRead = true;
    } else if (!printerFileFound && IsPrinterFileEntry(archive)) {
      printerFileFound = extraction.ExtractPrinterFile(extracted);
    }
  }
  const bool prefsFound = !prefs.isEmpty();
  if (printerFileFound) printerFile = extracted;
  if (prefsFound) {
    GPrefMemoryModule read(GBuffer(prefs.constData(), prefs.size()), nullptr);
    read.Save();
    settings.CopyFrom(read);
  }
  return prefsFound && printerFileFound;
}
