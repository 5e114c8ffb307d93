#include "apps/zozuriror/ListCommand.h"

#include <map>
#include <memory>
#include <ostream>

#include "apps/zozuriror/CommandErrors.h"
#include "apps/zozuriror/StandInRegistry.h"
#include "core/memory/GArray.h"
#include "settings/GDictText.h"
#include "settings/GPrefModule.h"
#include "zozuriror/ipc/GZozurirorJob.h"
#include "zozuriror/registry/GZozurirorEntries.h"
#include "zozuriror/registry/GZozurirorRegistry.h"

namespace {

constexpr char kCommand[] = "list";

}  // namespace

int RunListCommand(const StandInArguments&, std::ostream& out, std::ostream& errors) {
  return RunReportingErrors(kCommand, errors, [&] {
    const std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
    GArray<GBuffer> keys;
    registry->GetKeys(kZozurirorRegistrySection, keys);
    std::map<std::string, const GBuffer*> byName;
    for (int32_t i = 0; i < keys.GetCount(); ++i) byName[PrintableText(GetDictKeyText(keys[i]))] = &keys[i];
    for (const auto& [name, key] : byName) {
      out << name << "\n";
      GDictionary items(kSettingsTableSize);
      if (!ReadZozurirorEntry(registry->GetValue(kZozurirorRegistrySection, *key), items)) {
        out << "  (unreadable)\n";
        continue;
      }
      std::map<std::string, std::string> sorted;
      for (const auto& item : items) sorted[PrintableText(GetDictKeyText(item.GetKey()))] = PrintableText(item.GetValue());
      for (const auto& [item, value] : sorted) out << "  " << item << " = " << value << "\n";
    }
    out.flush();
    if (IsZozurirorRegistryDamaged(*registry)) {
      errors
          << kZozurirorApplicationName << " list: the registry file "
          << PrintableText(GetZozurirorRegistryPath().GetDisplayText())
          << " is damaged; only the entries above could be read, others may be missing. Publish them again; "
             "the next change keeps a copy of the damaged file beside it.\n";
      return 3;
    }
    return 0;
  });
}
