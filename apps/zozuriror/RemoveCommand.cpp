#include "apps/zozuriror/RemoveCommand.h"

#include <memory>
#include <ostream>

#include "apps/zozuriror/CommandErrors.h"
#include "apps/zozuriror/StandInArguments.h"
#include "apps/zozuriror/StandInRegistry.h"
#include "core/files/GFileSystem.h"
#include "settings/GDictText.h"
#include "zozuriror/ipc/GZozurirorJob.h"
#include "zozuriror/registry/GZozurirorEntries.h"
#include "zozuriror/registry/GZozurirorRegistry.h"

namespace {

constexpr char kCommand[] = "remove";

}  // namespace

int RunRemoveCommand(const StandInArguments& arguments, std::ostream& out, std::ostream& errors) {
  const std::string& name = arguments.Operands()[0];
  return RunReportingErrors(kCommand, errors, [&] {
    const std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
    const GZozurirorEntries entries(*registry);
    const GZozurirorEntry* entry = entries.Find(CommandText(name));
    if (entry == nullptr) {
      errors << kZozurirorApplicationName << " remove: no Zozuriror " << name << "\n";
      return 1;
    }
    GZozurirorRecord record;
    FillZozurirorRecord(entry->fItems, record);
    const GBuffer key = entry->fKey;
    registry->RemoveValue(kZozurirorRegistrySection, key);
    registry->Save();
    if (!record.ContextFilePath.IsEmpty() && record.ContextFilePath.IsInside(GetZozurirorSettingsCacheFolder())) {
      DeleteFileNoThrow(record.ContextFilePath);
    }
    out << "removed " << PrintableText(GetDictKeyText(key)) << std::endl;
    return 0;
  });
}
