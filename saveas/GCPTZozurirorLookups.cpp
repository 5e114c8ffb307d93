#include "saveas/GCPTZozurirorLookups.h"

#include <memory>

#include "core/errors/GException.h"
#include "core/messages/GMessageText.h"
#include "saveas/GSaveAsErrors.h"
#include "settings/GPrefModule.h"
#include "qtcore/GQUIConversions.h"
#include "zozuriror/ipc/GZozurirorJob.h"
#include "zozuriror/registry/GZozurirorRegistry.h"

namespace {

// The record of the Zozuriror; false when the registry has none of the name.
bool FindRecord(const GString& name, GZozurirorRecord& record,
                uint32_t lockWaitMilliseconds = GZozurirorRegistryModule::kLockWaitMilliseconds) {
  if (name.IsEmpty()) return false;
  const std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry(lockWaitMilliseconds);
  return FindZozuriror(*registry, name, record);
}

// What a list shows for the Zozuriror: its display name, or its name when that is empty.
GString DisplayNameOf(const GString& name, const GString& zozurirorName) {
  return zozurirorName.IsEmpty() ? name : zozurirorName;
}

}  // namespace

bool ListPluginZozurirors(GArray<GPluginZozuriror>& zozurirors, bool& registryDamaged,
                          uint32_t lockWaitMilliseconds) {
  const std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry(lockWaitMilliseconds);
  registryDamaged = IsZozurirorRegistryDamaged(*registry);
  GArray<GZozurirorListItem> listed;
  ListZozurirors(*registry, listed);
  bool kept = false;
  for (int32_t i = 0; i < listed.GetCount(); ++i) {
    const GZozurirorListItem& item = listed[i];
    if (!item.IsPlugin) continue;
    zozurirors.Append(GPluginZozuriror{item.Name, DisplayNameOf(item.Name, item.ZozurirorName)});
    kept = true;
  }
  return kept;
}

void ReadPluginZozurirorRecords(GPluginZozurirorRecords& out, uint32_t lockWaitMilliseconds) {
  const std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry(lockWaitMilliseconds);
  out.RegistryDamaged = IsZozurirorRegistryDamaged(*registry);
  GArray<GZozurirorListItem> listed;
  ListZozurirors(*registry, listed);
  for (int32_t i = 0; i < listed.GetCount(); ++i) {
    const GZozurirorListItem& item = listed[i];
    GZozurirorRecord record;
    if (item.IsPlugin && FindZozuriror(*registry, item.Name, record)) {
      out.Names.Append(item.Name);
      out.Records.Append(record);
    } else {
      out.NotOffered.Append(item.Name);
    }
  }
}

bool ListPluginZozurirors(GArray<GString>& names, uint32_t lockWaitMilliseconds) {
  GArray<GPluginZozuriror> zozurirors;
  bool registryDamaged = false;
  const bool kept = ListPluginZozurirors(zozurirors, registryDamaged, lockWaitMilliseconds);
  for (int32_t i = 0; i < zozurirors.GetCount(); ++i) names.Append(zozurirors[i].Name);
  return kept;
}

bool GetZozurirorDisplayName(const GString& name, GString& out) {
  GZozurirorRecord record;
  if (!FindRecord(name, record)) return false;
  out = DisplayNameOf(name, record.ZozurirorName);
  return true;
}

bool GetZozurirorSettingsFolder(const GString& name, GString& out) {
  GZozurirorRecord record;
  return FindRecord(name, record) && GetZozurirorSettingsName(record, out);
}

bool RemoveZozurirorFromPlugin(const GString& name) {
  if (name.IsEmpty()) return false;
  const std::unique_ptr<GPrefModule> registry = OpenZozurirorRegistry();
  GZozurirorRecord record;
  if (!FindZozuriror(*registry, name, record)) return false;
  record.IsPlugin = false;
  return UpdateZozuriror(*registry, name, record);
}

GString GetShownZozurirorName(const GString& name) {
  GString shown = name;
  try {
    GetZozurirorDisplayName(name, shown);
  } catch (const GException&) {
  }
  return shown;
}

bool CheckZozurirorPrinterFile(const GString& name, GExtractedPrinterFile& printerFile,
                               uint32_t lockWaitMilliseconds) {
  GZozurirorRecord record;
  return FindRecord(name, record, lockWaitMilliseconds) && ExtractZozurirorPrinterFile(name, record, printerFile);
}

bool ExtractZozurirorPrinterFile(const GString& name, const GZozurirorRecord& record,
                                 GExtractedPrinterFile& printerFile) {
  try {
    return ExtractPrinterFile(record.ContextFilePath, printerFile);
  } catch (const GException& failure) {
    // The temporary folder failed, not the Zozuriror: say so under the name the user picked.
    throw GCustomException(failure.GetErrorCode(),
                           GMessageText(static_cast<uint32_t>(kErrorCantExtractPDFSetting))
                               .AddArg(DisplayNameOf(name, record.ZozurirorName))
                               .AddArg(failure.GetFullDescription().Resolve())
                               .Resolve());
  }
}

bool LoadZozuriror(const GString& name, GExtractedPrinterFile& printerFile, GPrefModule& settings,
                   int32_t& version) {
  version = 0;
  GZozurirorRecord record;
  if (!FindRecord(name, record)) return false;
  const bool loaded = ExtractZozurirorPackage(record.ContextFilePath, printerFile, settings);
  version = GetZozurirorVersion(record);
  return loaded;
}
