#include "apps/zozuriror/PublishCommand.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>

#include "apps/zozuriror/StandInArguments.h"
#include "apps/zozuriror/StandInRegistry.h"
#include "apps/zozuriror/ZipPackageWriter.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/files/GFileSystem.h"
#include "core/streams/GBufferOutStream.h"
#include "export/GPackagePassword.h"
#include "settings/GPrefMemoryModule.h"
#include "settings/GPrefsText.h"
#include "zozuriror/GPluginSettings.h"
#include "zozuriror/GZozurirorEntries.h"
#include "zozuriror/GZozurirorRegistry.h"

namespace {

constexpr char kCommand[] = "publish";
constexpr char kDefaultPreset[] =
    "<<\n  /Description << /ENU (Zozuriror stand-in preset) >>\n  /CompatibilityLevel 1.6\n>> setdistillerparams\n";

const char kHelp[] =
    "Usage: DeduvuzAvavarozoRiz.exe publish <name> [options]\n"
    "Publishes the Zozuriror <name>: writes its package and adds or replaces its registry entry.\n"
    "  --key KEY            the registry key (default: the name)\n"
    "  --version N          the application's version, the first folder of its path below the cache (default 1)\n"
    "  --preset FILE        the preset to pack as PrinterFiles/<name>.joboptions (default: a small one)\n"
    "  --display-name TEXT  the ZozurirorName item (default: the name)\n"
    "  --plugin true|false  whether the plug-in offers it (default true)\n"
    "  --setting KEY=VALUE  a PluginSettings value of Project/Project.prefs (repeatable)\n"
    "  --item ITEM=VALUE    a further item of the entry, or another text for one of the above (repeatable)\n";

bool IsNumber(const std::string& text) {
  return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

bool ReadPreset(const std::string& file, std::string& preset) {
  std::ifstream in(file, std::ios::binary);
  preset.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.good() || in.eof();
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

void WritePackage(const GPathName& package, const std::string& name, const std::string& preset,
                  const std::vector<std::string>& settings) {
  if (!IsFolder(package.GetParent())) CreateFolder(package.GetParent());
  const std::string password = PrintableText(GetZozurirorPackagePassword());
  ZipPackageWriter writer(package);
  const bool written = writer.AddEntry("PrinterFiles/" + name + ".joboptions", preset, password) &&
                       writer.AddEntry("Project/Project.prefs", ProjectPrefsText(settings), password);
  if (!writer.Close() || !written) throw GCustomException(kErrorWrite, package.GetDisplayText());
}

}  // namespace

int RunPublishCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors) {
  StandInArguments parsed;
  std::string error;
  if (!parsed.Parse(arguments, {"--key", "--version", "--preset", "--display-name", "--plugin", "--setting", "--item"},
                    {"--help"}, error)) {
    return ReportUsageError(kCommand, error, errors);
  }
  if (parsed.Has("--help")) {
    out << kHelp;
    return 0;
  }
  if (parsed.Operands().size() != 1) return ReportUsageError(kCommand, "expected the Zozuriror's name", errors);
  const std::string name = parsed.Operands()[0];
  const std::string key = parsed.Value("--key", name);
  const std::string version = parsed.Value("--version", "1");
  const std::string plugin = parsed.Value("--plugin", "true");
  if (!IsNumber(version)) return ReportUsageError(kCommand, "--version needs a number", errors);
  if (plugin != "true" && plugin != "false") return ReportUsageError(kCommand, "--plugin is true or false", errors);
  std::string preset = kDefaultPreset;
  if (parsed.Has("--preset") && !ReadPreset(parsed.Value("--preset", ""), preset)) {
    return ReportUsageError(kCommand, "cannot read the preset " + parsed.Value("--preset", ""), errors);
  }
  for (const char* option : {"--setting", "--item"}) {
    for (const std::string& assignment : parsed.Values(option)) {
      if (!IsAssignment(assignment)) return ReportUsageError(kCommand, std::string(option) + " takes KEY=VALUE", errors);
    }
  }

  return RunReportingErrors(kCommand, errors, [&] {
    const GPathName package(GPathName(GetZozurirorSettingsCacheFolder(), CommandText(key)), CommandText(key + ".zip"));
    const GPathName application(GPathName(GetZozurirorCacheFolder(), CommandText(version)),
                                CommandText(key + ".zozuriror"));
    GDictionary items(kSettingsTableSize);
    items.Set("ActorName", CommandText(name));
    items.Set("ApplicationPath", application.GetPathString());
    items.Set("ContextFilePath", package.GetPathString());
    items.Set("ZozurirorName", CommandText(parsed.Value("--display-name", name)));
    items.Set("IsPlugin", CommandText(plugin));
    items.Set("IsVirtualPrinter", GString("false"));
    for (const std::string& assignment : parsed.Values("--item")) AssignItem(items, assignment);
    WritePackage(package, name, preset, parsed.Values("--setting"));
    const std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
    registry->SetValue(kZozurirorRegistrySection, GBuffer(key.data(), static_cast<int32_t>(key.size())),
                       EntryText(items));
    registry->Save();
    out << "published " << key << std::endl;
    return 0;
  });
}
