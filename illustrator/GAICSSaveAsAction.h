// GAICSSaveAsAction: the save-as action in Illustrator. It saves the current document as a PDF by playing
// the host's save-as event ("adobe_saveDocumentAs") with a parameter block that names the PDF format, the
// target in the job folder, the Zozuriror's PDF preset and the bleed, marks and pages chosen for it. The
// preset of every Zozuriror offered to the plug-in is installed as a read-only copy in the host's PDF
// settings folder (GAICSPresetEntry), so that the host finds it by name; the copies are brought up to date
// at every export and removed when their Zozuriror is no longer offered, or with the action. What each
// package gave stays known for the life of the process, so that a later action writes the copies of unchanged
// packages again without opening them.
//
// The action holds the host's Action Manager, Folders, File Path and Document suites from its creation to
// its end; one that the host refused is asked for again at the next export. One action exists while the
// plug-in runs: the module start-up creates it (CreateSaveAsAction) and the shut-down deletes it.
#pragma once

#include <memory>
#include <optional>

#include "core/files/GPathName.h"
#include "core/memory/GHashTable.h"
#include "core/text/GString.h"
#include "illustrator/GAICSHostSuites.h"
#include "illustrator/GAICSPresetEntry.h"
#include "saveas/GCPTSaveAsAction.h"
#include "zozuriror/registry/GZozurirorRecord.h"

class GAICSSaveAsAction : public GCPTSaveAsAction {
 public:
  // Acquires the suites and installs the presets of the Zozurirors offered to the plug-in.
  GAICSSaveAsAction();
  // Releases the document, file path, folders and action manager suites, in that order, and deletes every
  // preset copy; the smart-file list forgets them with the next save of the preferences (the shut-down's).
  ~GAICSSaveAsAction() override;

  bool SaveDocumentAs(const GCPTSaveAsProperties& properties, const GPathName& jobFolder) override;
  // The host part packages nothing: true.
  bool CreatePackage(const GPathName& folder) override;

  // The installed preset of the Zozuriror; null when it has none.
  const GAICSPresetEntry* FindPreset(const GString& zozurirorName) const;
  int32_t GetPresetCount() const { return fPresets.GetCount(); }

 private:
  // Brings the preset table in line with the Zozurirors offered to the plug-in (see the .cpp); a registry
  // lock held longer than lockWaitMilliseconds leaves the table as it is.
  void SynchronisePresets(uint32_t lockWaitMilliseconds);
  // Brings the Zozuriror's entry up to date with the package of its record; throws what the extraction and
  // the copy throw.
  void InstallPreset(const GString& name, const GZozurirorRecord& record);
  // Acquires every suite the action holds that it does not hold yet; false when one is still missing.
  bool HoldSuites();
  // Records the host's answer: the error text and the cancelled flag; true for success.
  bool Record(HostError code);
  // Records the answer of the save-as event: a refused page range and a PDF the host could not write say so
  // (with the file system's reason), any other answer as Record.
  bool RecordSave(const GCPTSaveAsProperties& properties, HostError code);
  bool SetParameters(const GCPTSaveAsProperties& properties);
  bool SetTarget(const GPathName& jobFolder);
  // The full path text of the host file path, through a host string and its UTF-8 bytes.
  bool ReadFullPath(HostFilePath* path, const GAICSAcquiredSuite<HostUnicodeStringSuite>& strings,
                    const GAICSAcquiredSuite<HostBlocksSuite>& blocks, GString& out);
  bool SetPreset(const GAICSPresetEntry& preset);

  HostActionParameters* fParameters = nullptr;  // of the export in progress; null between exports
  GHashTable<GString, std::unique_ptr<GAICSPresetEntry>> fPresets;
  GHashTable<GString, GString> fInstallFailures;  // why a Zozuriror's copy could not be made, by name
  const GAICSPresetEntry* fCurrentPreset = nullptr;  // of the export in progress
  std::optional<GAICSAcquiredSuite<HostActionManagerSuite>> fActionManager;
  std::optional<GAICSAcquiredSuite<HostFoldersSuite>> fFolders;
  std::optional<GAICSAcquiredSuite<HostFilePathSuite>> fFilePaths;
  std::optional<GAICSAcquiredSuite<HostDocumentSuite>> fDocuments;
};

// The action of the plug-in: created by the first call, deleted by DeleteSaveAsAction; GetSaveAsAction is
// null before and after.
GAICSSaveAsAction* CreateSaveAsAction();
GAICSSaveAsAction* GetSaveAsAction();
void DeleteSaveAsAction();
