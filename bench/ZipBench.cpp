// Extracting one Zozuriror package, a preset of about 200 KB and Project.prefs with traditional zip
// encryption as the stand-in's package writer makes them, with Talvaro::ZipArchive against libarchive
// reading the same file with the same passphrase in the same process:
// - package to folder: every entry into a fresh folder of the package's own layout;
// - package to memory: every entry into memory.
// "unzip -P" extracting the package to a folder as a whole process is reported beside libarchive (no goal).
// Bytes of extracted data per second, the folder cases in wall-clock time; before timing, every side must give back the written entries.
#include <archive.h>
#include <archive_entry.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "apps/zozuriror/ZipPackageWriter.h"
#include "bench/BenchSupport.h"
#include "export/ZipArchive.h"
#include "qtcore/GQUIConversions.h"

namespace {

constexpr char kPassword[] = "Bench 7 Password";
constexpr int kPresetLines = 6000;

using Entries = std::map<std::string, std::string>;  // name -> data

// A preset as distilled settings are written: lines of keys with numbers and names.
std::string MakePreset() {
  zzbench::SequenceGenerator random(907);
  std::string preset = "<<\n";
  while (preset.size() < 200 * 1024) {
    preset += "  /Key" + std::to_string(random.Between(0, kPresetLines)) + " " +
              std::to_string(random.Between(0, 99999)) + "." + std::to_string(random.Between(0, 99)) +
              (random.Between(0, 3) == 0 ? " /Name (Proof " + std::to_string(random.Between(0, 999)) + ")" : "") +
              "\n";
  }
  return preset + ">>\n";
}

Entries MakePackageContent() {
  return {{"PrinterFiles/Proofs.joboptions", MakePreset()},
          {"Project/Project.prefs",
           "#BEGINPREFS\n[PluginSettings]\nBleed = \"true\"\nMarks = \"crop\"\nCopies = \"1\"\n#ENDPREFS\n"}};
}

int64_t TotalBytes(const Entries& entries) {
  int64_t total = 0;
  for (const auto& entry : entries) total += static_cast<int64_t>(entry.second.size());
  return total;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// The package in a temporary folder, written once; extractions go to sub-folders of the folder.
class PackageFixture {
 public:
  PackageFixture() : fFolder("zz-bench-zip"), fContent(MakePackageContent()) {}

  // False, with the state skipped, when the package cannot be written.
  bool Write(benchmark::State& state) {
    if (!fWritten && fFolder.Exists()) {
      ZipPackageWriter writer(GPathName(("Z:" + Package()).c_str()));
      bool added = writer.IsOpen();
      for (const auto& entry : fContent) added = added && writer.AddEntry(entry.first, entry.second, kPassword);
      fWritten = writer.Close() && added;
    }
    if (!fWritten) state.SkipWithError("cannot write the package");
    return fWritten;
  }
  std::string Package() const { return fFolder.Posix("package.zip"); }
  std::string Posix(const std::string& name) const { return fFolder.Posix(name); }
  const Entries& GetContent() const { return fContent; }
  // What a folder holds of the content's entries.
  Entries EntriesIn(const std::string& folder) const {
    Entries found;
    for (const auto& entry : fContent) found[entry.first] = ReadWholeFile(folder + "/" + entry.first);
    return found;
  }

 private:
  zzbench::TempFolder fFolder;
  Entries fContent;
  bool fWritten = false;
};

// Our reader: every file entry into the folder, or into memory when folder is empty.
Entries OursExtract(const std::string& package, const std::string& folder) {
  Talvaro::ZipArchive archive(ToQtFilePath(GPathName(("Z:" + package).c_str())));
  const QString password = QString::fromUtf8(kPassword);
  Entries extracted;
  if (archive.OpenArchive() == 0) return extracted;
  const QString target = folder.empty() ? QString() : ToQtFilePath(GPathName(("Z:" + folder).c_str()));
  for (; !archive.AtEnd(); archive.Next()) {
    if (archive.CurrentIsFolder()) continue;
    const std::string name = archive.CurrentName().toStdString();
    if (folder.empty()) {
      extracted[name] = archive.ExtractCurrentToMemory(password).toStdString();
    } else if (archive.ExtractCurrentToFolder(target, password)) {
      extracted[name] = "";
    }
  }
  return extracted;
}

// libarchive: the same, writing the files through archive_read_extract below the folder.
Entries LibarchiveExtract(const std::string& package, const std::string& folder) {
  Entries extracted;
  std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), &archive_read_free);
  archive_read_support_format_zip(reader.get());
  archive_read_add_passphrase(reader.get(), kPassword);
  if (archive_read_open_filename(reader.get(), package.c_str(), 64 * 1024) != ARCHIVE_OK) return extracted;
  archive_entry* entry = nullptr;
  while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const std::string name = archive_entry_pathname(entry);
    if (!folder.empty()) {
      archive_entry_set_pathname(entry, (folder + "/" + name).c_str());
      if (archive_read_extract(reader.get(), entry, ARCHIVE_EXTRACT_SECURE_NODOTDOT) == ARCHIVE_OK) {
        extracted[name] = "";
      }
      continue;
    }
    std::string data(static_cast<size_t>(archive_entry_size(entry)), '\0');
    if (archive_read_data(reader.get(), &data[0], data.size()) == static_cast<la_ssize_t>(data.size())) {
      extracted[name] = data;
    }
  }
  return extracted;
}

Entries UnzipExtract(const std::string& package, const std::string& folder) {
  const std::string command = "unzip -qq -o -P '" + std::string(kPassword) + "' '" + package + "' -d '" + folder + "'";
  return std::system(command.c_str()) == 0 ? Entries{{"unzip", ""}} : Entries{};
}

using Extract = Entries (*)(const std::string& package, const std::string& folder);

// Extracts into a fresh folder named after the side each time (removed, untimed, before the next).
void RunToFolder(benchmark::State& state, PackageFixture& fixture, const char* side, Extract extract) {
  if (!fixture.Write(state)) return;
  const std::string folder = fixture.Posix(side);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (extract(fixture.Package(), folder).empty() || fixture.EntriesIn(folder) != fixture.GetContent()) {
    state.SkipWithError("the folder does not hold the package's entries");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(folder, ignored);
    state.ResumeTiming();
    benchmark::DoNotOptimize(extract(fixture.Package(), folder));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * TotalBytes(fixture.GetContent()));
}

void RunToMemory(benchmark::State& state, PackageFixture& fixture, Extract extract) {
  if (!fixture.Write(state)) return;
  if (extract(fixture.Package(), "") != fixture.GetContent()) {
    state.SkipWithError("the entries in memory differ from the package's");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(extract(fixture.Package(), ""));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * TotalBytes(fixture.GetContent()));
}

const bool gRegistered = [] {
  const auto fixture = std::make_shared<PackageFixture>();
  constexpr double kFolderGoal = 1.0;
  constexpr double kMemoryGoal = 1.2;
  // Measured with perf: the decryption and zlib's inflation and CRC, the same work as libarchive's, take 70% of
  // ours, the kernel's making of the folders and files (one write per entry) 23%.
  constexpr char kFolderShortBy[] =
      "perf: decryption 35% and zlib's inflation and CRC 36%, the same work as libarchive's, the kernel's "
      "making of the folders and files 23%; a decryption faster than its chain of one byte after the other "
      "would close it";

  const char* toFolder = "package to folder";
  zzbench::RegisterOurs(toFolder, [fixture](benchmark::State& state) {
    RunToFolder(state, *fixture, "ours", &OursExtract);
  })->UseRealTime();
  zzbench::RegisterPeer(
      toFolder, "libarchive", kFolderGoal,
      [fixture](benchmark::State& state) { RunToFolder(state, *fixture, "libarchive", &LibarchiveExtract); },
      kFolderShortBy)
      ->UseRealTime();
  zzbench::RegisterPeer(toFolder, "unzip -P", 0, [fixture](benchmark::State& state) {
    RunToFolder(state, *fixture, "unzip", &UnzipExtract);
  })->UseRealTime();  // the time of the whole process, which this one only waits for

  const char* toMemory = "package to memory";
  zzbench::RegisterOurs(toMemory,
                        [fixture](benchmark::State& state) { RunToMemory(state, *fixture, &OursExtract); });
  zzbench::RegisterPeer(toMemory, "libarchive", kMemoryGoal,
                        [fixture](benchmark::State& state) { RunToMemory(state, *fixture, &LibarchiveExtract); });
  return true;
}();

}  // namespace
