// Fuzz target for whole zip archives, which the Zozuriror packages are: the input is the archive's file.
// Opening it, walking its entries and extracting each one into memory, with the password and without, may
// not crash, leak or read out of bounds; an extraction answers at most the entry-size limit.
#include <stdlib.h>
#include <unistd.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "export/ZipArchive.h"

namespace {

// The file the inputs are written to, in a folder of its own that goes when the process ends.
class ArchiveFile {
 public:
  ArchiveFile() {
    char folder[] = "/tmp/zz-zip-fuzz-XXXXXX";
    Require(mkdtemp(folder) != nullptr);
    fFolder = folder;
    fPath = fFolder + "/input.zip";
  }
  ~ArchiveFile() {
    unlink(fPath.c_str());
    rmdir(fFolder.c_str());
  }
  const std::string& Path() const { return fPath; }

 private:
  std::string fFolder;
  std::string fPath;
};

const std::string& ArchivePath() {
  static const ArchiveFile file;
  return file.Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxFuzzInputSize) return 0;
  FILE* file = std::fopen(ArchivePath().c_str(), "wb");
  Require(file != nullptr);
  Require(std::fwrite(data, 1, size, file) == size);
  std::fclose(file);

  Talvaro::ZipArchive archive(QString::fromStdString(ArchivePath()));
  const int32_t count = archive.OpenArchive();
  Require(count >= 0);
  // A bound on the work per input: the central directory may claim many entries.
  for (int32_t walked = 0; !archive.AtEnd() && walked < 64; ++walked, archive.Next()) {
    archive.CurrentIsFolder();
    for (const QString& password : {QString(), QStringLiteral("password")}) {
      Require(static_cast<uint64_t>(archive.ExtractCurrentToMemory(password).size()) <=
              Talvaro::ZipArchive::kMostBytesToMemory);
    }
  }
  return 0;
}
