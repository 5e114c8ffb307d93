// A Zozuriror's context package (the zip file of its record's ContextFilePath): its printer file, a PDF
// preset in an entry whose name contains "PrinterFiles/", and its settings, the prefs text of the entry
// "Project/Project.prefs". Every extraction goes into a new folder of its own in the user's temporary
// folder (CreateExtractionFolder), remembered as a smart path: the decrypted files do not outlive their
// use, not even after a crash. Every entry is read with the packages' password. Folder entries are never
// taken for the printer file.
#pragma once

#include <memory>
#include <utility>

#include "core/files/GPathName.h"
#include "export/GCPTSmartPathName.h"

class GPrefModule;

// GExtractedPrinterFile: a printer file extracted from a package, holding its extraction folder: the folder
// is deleted with everything in it when the last copy ends (or is cleared). Empty when nothing was
// extracted.
class GExtractedPrinterFile {
 public:
  GExtractedPrinterFile() = default;
  GExtractedPrinterFile(const GPathName& file, std::shared_ptr<const GCPTSmartPathName> folder)
      : fFile(file), fFolder(std::move(folder)) {}

  const GPathName& GetPathName() const { return fFile; }
  bool IsEmpty() const { return fFile.IsEmpty(); }
  // Lets go of the file; the folder goes when no other copy holds it.
  void Clear() { *this = GExtractedPrinterFile(); }

 private:
  GPathName fFile;
  std::shared_ptr<const GCPTSmartPathName> fFolder;
};

// Extracts the first "PrinterFiles/" entry that extracts; printerFile is then the extraction folder followed
// by the entry's name. False when the package cannot be opened or no such entry extracts; the file system's
// error when the extraction folder cannot be made or takes no files (a full or read-only temporary folder).
bool ExtractPrinterFile(const GPathName& package, GExtractedPrinterFile& printerFile);

// Walks the entries until both parts were found, extracting each once: the first "Project/Project.prefs"
// read into memory (found when not empty), and the first "PrinterFiles/" entry that extracts as the printer
// file. Found settings are decoded (byte-order marks first) and copied into settings. True only when both
// were found; false too for a package that cannot be opened or has no entries. (The archive's budget bounds
// what a crafted package can make the walk extract, ZipArchive.h.)
bool ExtractZozurirorPackage(const GPathName& package, GExtractedPrinterFile& printerFile, GPrefModule& settings);
