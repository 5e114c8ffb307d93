#include "apps/zozuriror/PublishCommand.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>

#include "apps/zozuriror/CommandErrors.h"
#include "apps/zozuriror/StandInArguments.h"
#include "apps/zozuriror/StandInRegistry.h"
#include "apps/zozuriror/ZipPackageWriter.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/files/GFileSystem.h"
#include "core/files/GFileSystemIterator.h"
#include "core/files/GPlatformPathText.h"
#include "core/streams/GBufferOutStream.h"
#include "export/GJobFolders.h"
#include "export/GPackagePassword.h"
#include "platform/WinAPI.h"
#include "settings/GDictText.h"
#include "settings/GFileReplacement.h"
#include "settings/GPrefMemoryModule.h"
#include "settings/GPrefsText.h"
#include "zozuriror/registry/GPluginSettings.h"
#include "zozuriror/registry/GZozurirorEntries.h"
#include "zozuriror/registry/GZozurirorRegistry.h"

namespace {

constexpr char kCommand[] = "publish";
constexpr char kDefaultPreset[] =
    "<<\n  /Description << /ENU (Zozuriror stand-in preset) >>\n  /CompatibilityLevel 1.6\n>> setdistillerparams\n";

bool IsNumber(const std::string& text) {
  return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

// False with the system's reason when the file cannot be read.
bool ReadPreset(const std::string& file, std::string& preset, std::string& reason) {
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  preset.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.good() || in.eof()) return true;
  reason = errno != 0 ? std::strerror(errno) : "it cannot be read";
  return false;
}

// Prefs text as the framework writes it (UTF-16 with a byte-order mark), with the default plug-in settings
// and the ones given.
std::string ProjectPrefsText(const std::vector<std::string>& assignments) {
  GPrefMemoryModule settings;
  SetPluginBool(settings, kPluginUserSettings, false);
  SetBleedChoice(settings, kBleedNotSet);
  SetMarkWeight(settings, kMarkWeight025);
  for (const std::string& assignment : assignments) {
    std::string key;
    std::string value;
    SplitAssignment(assignment, key, value);
    settings.SetValue(kPluginSettingsSection, GBuffer(key.data(), static_cast<int32_t>(key.size())),
                      CommandText(value));
  }
  GBufferOutStream text;
  WritePrefsText(settings, text, GetUnicodeEncoding());
  const GBuffer& bytes = text.GetBytes();
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
}

// Writes the package under a new name beside it, in the form of the new files of ReplaceFileContent (so that
// RemoveInterruptedReplacements finds it when the publish dies), and moves it over the package in one step:
// a package that an entry names is never seen half written.
void WritePackage(const GPathName& package, const std::string& name, const std::string& preset,
                  const std::vector<std::string>& settings) {
  GPathName newFile(package);
  newFile.SetName(GString("~_XXXXXX_") + package.GetName() + GString(".tmp"));
  CreateUniqueFile(newFile);
  try {
    const std::string password = PrintableText(GetZozurirorPackagePassword());
    ZipPackageWriter writer(newFile);
    const std::string presetName = PrintableText(MakeSafeFolderName(CommandText(name)));
    const bool written = writer.AddEntry("PrinterFiles/" + presetName + ".joboptions", preset, password) &&
                         writer.AddEntry("Project/Project.prefs", ProjectPrefsText(settings), password);
    if (!writer.Close() || !written) throw GCustomException(kErrorWrite, package.GetDisplayText());
    ThrowLastErrorIfFalse(MoveFileExW(WinText(GToPlatformPathText(newFile).c_str()),
                                      WinText(GToPlatformPathText(package).c_str()),
                                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  } catch (...) {
    DeleteFileNoThrow(newFile);
    throw;
  }
}

// The packages that the readable entries of the registry name, by their path text; false when the registry
// may lack entries (its file was damaged, or an entry cannot be read), so that no package can be called
// unnamed.
bool CollectNamedPackages(const GPrefSections& registry, bool fileDamaged, std::set<std::string>& named) {
  if (fileDamaged) return false;
  const GDictionary* entries = registry.Lookup(kZozurirorRegistrySection);
  if (entries == nullptr) return true;
  for (const auto& entry : *entries) {
    GDictionary items(kSettingsTableSize);
    if (!ReadZozurirorEntry(entry.GetValue(), items)) return false;
    GZozurirorRecord record;
    FillZozurirorRecord(items, record);
    named.insert(PrintableText(record.ContextFilePath.GetPathString()));
  }
  return true;
}

// Deletes what publishes that died left in the package folders of the settings cache: the packages that no
// entry names (written before the entry was) and the new files of packages (before the move). Only under the
// registry's write lock, in which every publish writes its package and its entry.
void RemoveLeftPackages(const GPrefSections& registry, bool fileDamaged) {
  std::set<std::string> named;
  const GPathName cache = GetZozurirorSettingsCacheFolder();
  if (!CollectNamedPackages(registry, fileDamaged, named) || !IsFolder(cache)) return;
  std::vector<GPathName> folders;  // collected first: the folders change below
  for (GFileSystemIterator folder(cache, kEntryFolders, 0); folder != GFileSystemIterator::End(); ++folder) {
    folders.push_back(*folder);
  }
  for (const GPathName& folder : folders) {
    RemoveInterruptedReplacements(GPathName(folder, folder.GetName() + GString(".zip")));
    std::vector<GPathName> unnamed;
    for (GFileSystemIterator file(folder, kEntryFiles, 0); file != GFileSystemIterator::End(); ++file) {
      const bool isPackage = file->GetExtension() == GString("zip");
      if (isPackage && named.count(PrintableText(file->GetPathString())) == 0) unnamed.push_back(*file);
    }
    for (const GPathName& package : unnamed) DeleteFileNoThrow(package);
  }
}

// Refuses a package that another entry of the registry names: two keys whose folder names are made the same.
void RefuseSharedPackage(const GPrefSections& registry, const GBuffer& key, const GPathName& package) {
  const GDictionary* entries = registry.Lookup(kZozurirorRegistrySection);
  if (entries == nullptr) return;
  for (const auto& entry : *entries) {
    GDictionary items(kSettingsTableSize);
    if (entry.GetKey() == key || !ReadZozurirorEntry(entry.GetValue(), items)) continue;
    GZozurirorRecord record;
    FillZozurirorRecord(items, record);
    if (record.ContextFilePath == package) {
      const GString owner = GetDictKeyText(entry.GetKey());
      throw GCustomException(kErrorInvalidArgument, GString("The package ") + package.GetDisplayText() +
                                                        GString(" belongs to the Zozuriror ") + owner +
                                                        GString("; publish this one with another --key."));
    }
  }
}

}  // namespace

int RunPublishCommand(const StandInArguments& parsed, std::ostream& out, std::ostream& errors) {
  const std::string name = parsed.Operands()[0];
  const std::string key = parsed.Value("--key", name);
  const std::string version = parsed.Value("--version", "1");
  const std::string plugin = parsed.Value("--plugin", "true");
  if (!IsNumber(version)) return ReportUsageError(kCommand, "--version needs a number", errors);
  if (plugin != "true" && plugin != "false") return ReportUsageError(kCommand, "--plugin is true or false", errors);
  std::string preset = kDefaultPreset;
  std::string reason;
  if (parsed.Has("--preset") && !ReadPreset(parsed.Value("--preset", ""), preset, reason)) {
    return ReportUsageError(kCommand, "cannot read the preset " + parsed.Value("--preset", "") + ": " + reason, errors);
  }
  for (const char* option : {"--setting", "--item"}) {
    for (const std::string& assignment : parsed.Values(option)) {
      if (!IsAssignment(assignment)) return ReportUsageError(kCommand, std::string(option) + " takes KEY=VALUE", errors);
    }
  }

  return RunReportingErrors(kCommand, errors, [&] {
    // The key as a folder and file name that every system can hold ("dir. " gives "dir._").
    const GString fileName = MakeSafeFolderName(CommandText(key));
    const GPathName package(GPathName(GetZozurirorSettingsCacheFolder(), fileName), fileName + GString(".zip"));
    const GPathName application(GPathName(GetZozurirorCacheFolder(), CommandText(version)),
                                fileName + GString(".zozuriror"));
    GDictionary items(kSettingsTableSize);
    items.Set("ActorName", CommandText(name));
    items.Set("ApplicationPath", application.GetPathString());
    items.Set("ContextFilePath", package.GetPathString());
    items.Set("ZozurirorName", CommandText(parsed.Value("--display-name", name)));
    items.Set("IsPlugin", CommandText(plugin));
    items.Set("IsVirtualPrinter", GString("false"));
    for (const std::string& assignment : parsed.Values("--item")) AssignItem(items, assignment);
    const GBuffer entryKey(key.data(), static_cast<int32_t>(key.size()));
    const std::unique_ptr<GZozurirorRegistryModule> registry = OpenZozurirorRegistry();
    registry->SetValue(kZozurirorRegistrySection, entryKey, EntryText(items));
    // The package and the entry in one hold of the registry's write lock, the package first: a publish that
    // dies between them leaves a package without entry, which the next publish removes.
    registry->SaveWith([&](const GPrefSections& merged, bool fileDamaged) {
      RefuseSharedPackage(merged, entryKey, package);
      RemoveLeftPackages(merged, fileDamaged);
      if (!IsFolder(package.GetParent())) CreateFolder(package.GetParent());
      WritePackage(package, name, preset, parsed.Values("--setting"));
      if (parsed.Has("--stop-after-package")) {
        out << "package written" << std::endl;
        std::string line;
        std::getline(std::cin, line);
      }
    });
    out << "published " << key << std::endl;
    return 0;
  });
}
