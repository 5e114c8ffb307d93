// GZozurirorRegistryModule: the shared prefs module over the registry file, which the Zozuriror application
// reads and writes too. It keeps the discipline of GPrefSharedFileModule (every read under the shared lock
// of the file's lock file, every write under the exclusive one, saving merges with what the other program
// saved meanwhile) and adds what the registry needs:
// - A lock held by the other program is waited for at most a given time, after which the read or write
//   throws 40092 naming the lock file: a hung application must not freeze the host.
// - Saving merges registry entries item by item. Under the write lock the file is read again; an entry this
//   module changed since it last loaded or saved gets only the items that changed here (set or removed),
//   applied to the entry as the file holds it now, so the other program's changes to the entry's other items
//   survive. An entry the other program removed meanwhile stays removed; a new entry is written whole.
//   Values outside the registry section, and values that are no dictionary blocks, are merged by key.
// - The parsed entries are kept until the content changes, so that one task reads each entry once.
#pragma once

#include <cstdint>
#include <memory>

#include "settings/GPrefSharedFileModule.h"
#include "zozuriror/registry/GZozurirorEntries.h"

class GZozurirorRegistryModule : public GPrefSharedFileModule {
 public:
  // The longest wait for the registry's lock file.
  static constexpr uint32_t kLockWaitMilliseconds = 20000;

  // Opens the module over the registry file (which need not exist) and reads it; every wait for its lock
  // file ends after lockWaitMilliseconds. Errors other than a lock that is not granted in time are ignored,
  // as for GPrefSharedFileModule.
  static std::unique_ptr<GZozurirorRegistryModule> Open(const GPathName& file,
                                                        uint32_t lockWaitMilliseconds = kLockWaitMilliseconds);

  // The readable entries of the registry section, parsed on the first request after a change of the content.
  const GZozurirorEntries& GetEntries();

  void SetValue(const GBuffer& section, const GBuffer& key, const GString& value) override;
  void RemoveValue(const GBuffer& section, const GBuffer& key) override;
  void RemoveSection(const GBuffer& section) override;
  void EndChanges(bool keep) override;

 protected:
  // As GPrefSharedFileModule's; the parsed entries are dropped.
  void DoReload() override;
  void DoSave() override;
  // A registry entry that both this module and the file still hold gets only the items that changed here.
  void MergeValue(const GBuffer& section, const GBuffer& key, const GString* before, const GString* after,
                  GPrefSections& file) const override;

 private:
  GZozurirorRegistryModule(const GPathName& file, uint32_t lockWaitMilliseconds);

  std::unique_ptr<GZozurirorEntries> fEntries;  // null until asked for after a change
};
