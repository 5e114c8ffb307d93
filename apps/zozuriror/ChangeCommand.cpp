#include "apps/zozuriror/ChangeCommand.h"

#include <iostream>
#include <memory>

#include "apps/zozuriror/CommandErrors.h"
#include "apps/zozuriror/StandInArguments.h"
#include "apps/zozuriror/StandInRegistry.h"
#include "settings/GDictText.h"
#include "zozuriror/ipc/GZozurirorJob.h"
#include "zozuriror/registry/GZozurirorEntries.h"
#include "zozuriror/registry/GZozurirorRegistry.h"

namespace {

constexpr char kCommand[] = "change";

}  // namespace

int RunChangeCommand(const StandInArguments& parsed, std::ostream& out, std::ostream& errors) {
  const std::vector<std::string> assignments(parsed.Operands().begin() + 1, parsed.Operands().end());
  for (const std::string& assignment : assignments) {
    if (!IsAssignment(assignment)) return ReportUsageError(kCommand, "expected ITEM=VALUE, not " + assignment, errors);
  }
  if (assignments.empty() && !parsed.Has("--remove")) {
    return ReportUsageError(kCommand, "nothing to change: give ITEM=VALUE or --remove ITEM after the name", errors);
  }

  return RunReportingErrors(kCommand, errors, [&] {
    const std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
    const GZozurirorEntries entries(*registry);
    const GZozurirorEntry* entry = entries.Find(CommandText(parsed.Operands()[0]));
    if (entry == nullptr) {
      errors << kZozurirorApplicationName << " change: no Zozuriror " << parsed.Operands()[0] << "\n";
      return 1;
    }
    GDictionary items = entry->fItems;
    for (const std::string& assignment : assignments) AssignItem(items, assignment);
    for (const std::string& item : parsed.Values("--remove")) {
      items.Remove(GBuffer(item.data(), static_cast<int32_t>(item.size())));
    }
    if (parsed.Has("--wait")) {
      out << "read" << std::endl;
      std::string line;
      std::getline(std::cin, line);
    }
    registry->SetValue(kZozurirorRegistrySection, entry->fKey, EntryText(items));
    registry->Save();
    out << "changed " << PrintableText(GetDictKeyText(entry->fKey)) << std::endl;
    return 0;
  });
}
