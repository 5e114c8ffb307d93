// GPrefSharedFileModule: a preference module kept in a prefs file that another program (the Zozuriror
// application) reads and writes too. Every read and every write of the file happens under its lock file,
// which lies beside it: the file's name with "lock" appended to its extension ("x.prefs" is guarded by
// "x.prefslock", a file without extension by "<name>.lock"). Reading takes the shared lock, writing the
// exclusive lock; a lock held by another process is asked for again every 150 ms until it is granted, while a
// lock file that cannot be locked at all (no access to it, a folder in its place) fails the read or write
// with kErrorCouldNotLock. The lock is held only for the one read or write.
//
// The file is read in the encoding detected from it and written in the module's encoding. Saving merges:
// under the exclusive lock the file is read again and only what this module changed since it last loaded or
// saved is applied to it (values set or changed, keys removed), so the other program's updates in the
// meantime survive; after the save the module holds the merged content. A save also removes the new files
// that saves interrupted by the death of their process left beside the file.
#pragma once

#include "core/files/GPathName.h"
#include "settings/GPrefModule.h"

class GPrefSharedFileModule : public GPrefModule {
 public:
  // Pause between two requests of a lock that another process holds.
  static constexpr uint32_t kLockRetryMilliseconds = 150;

  // Reads the file when it exists; errors while reading are ignored (the module holds what was read), except
  // those of a lock file that cannot be locked (kErrorCouldNotLock): the file would seem empty for good.
  GPrefSharedFileModule(const GPathName& file, GEncoding* encoding);

  const GPathName& GetPathName() const { return fFile; }
  // The lock file that guards file.
  static GPathName GetLockPathName(const GPathName& file);

 protected:
  // Empties the module and, when the file exists, reads it under the shared lock; not modified afterwards.
  void DoReload() override;
  // When modified: merges this module's changes into the file under the exclusive lock and replaces the
  // file in one step; not modified afterwards. A failed write leaves the module modified.
  void DoSave() override;

 private:
  GPathName fFile;
  GPrefSections fLoaded{kSettingsTableSize};  // the content as last read or written
};
