// GAICSPresetEntry: the installed copy of one Zozuriror's PDF preset (the printer file of its package) in
// the host's PDF settings folder, where the host finds it by name when it saves the PDF. The copy is a new
// file "Talvaro_Zozuriror_PDF" + five digits + ".joboptions", read-only, remembered as a smart path: it goes
// with the entry and, should the plug-in not end normally, at its next start.
#pragma once

#include <memory>
#include <string>

#include "core/files/GFileSystem.h"
#include "core/files/GPathName.h"
#include "core/memory/GNonCopyable.h"
#include "core/text/GString.h"

class GCPTSmartPathName;

// What a preset copy was made from: the stamp of the Zozuriror's package and the version of its application.
// While both stay, the package holds the same preset.
struct GAICSPresetSource {
  GFileStamp Package;
  int32_t Version = 0;
  bool operator==(const GAICSPresetSource& other) const {
    return Package == other.Package && Version == other.Version;
  }
};

class GAICSPresetEntry : GNonCopyable {
 public:
  // Writes the preset (the bytes of a printer file) into a new uniquely named file of the folder (created
  // when missing) and makes it read-only. Null when the copy cannot be made: the new file is deleted again,
  // so that no empty preset is left for the host to find, and the next synchronisation tries again.
  static std::unique_ptr<GAICSPresetEntry> Install(const std::string& preset, const GPathName& folder);
  // Deletes the copy and forgets it.
  ~GAICSPresetEntry();

  // Brings the copy up to date with the preset when their contents differ, under the same name, so that the
  // host's name for the preset stays. False when the copy could not be renewed.
  bool Refresh(const std::string& preset);

  // Remembers what the copy was made or renewed from, and the copy as it stands now.
  void SetSource(const GAICSPresetSource& source);
  // Whether the copy was made from this source and is as it was made then (neither gone nor written since),
  // so that it need not be made again.
  bool IsMadeFrom(const GAICSPresetSource& source) const;

  // The name the host knows the preset by: the copy's name without its extension, in square brackets
  // ("[%1]") when the copy is read-only, as the host marks its read-only presets.
  GString GetPresetName() const;
  const GPathName& GetPathName() const;
  // The message shown for the host's answer "EN?P"; nothing fills it in this host.
  const GString& GetHostMessage() const { return fMessage; }

 private:
  explicit GAICSPresetEntry(std::unique_ptr<GCPTSmartPathName> file);

  std::unique_ptr<GCPTSmartPathName> fFile;
  GString fMessage;
  // Kept for the life of the entry only, not in the preferences: the copy itself does not outlive the
  // plug-in's run, so neither may what is known of it.
  bool fHasSource = false;
  GAICSPresetSource fSource;
  GFileStamp fCopy;
};
