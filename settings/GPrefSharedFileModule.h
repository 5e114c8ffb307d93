// GPrefSharedFileModule: a preference module kept in a prefs file that another program (the Zozuriror
// application) reads and writes too. Every read and every write of the file happens under its lock file,
// which lies beside it: the file's name with "lock" appended to its extension ("x.prefs" is guarded by
// "x.prefslock", a file without extension by "<name>.lock"). Reading takes the shared lock, writing the
// exclusive lock; a lock held by another process is asked for again every 150 ms until it is granted (or,
// with a wait limit, until the limit is over), while a lock file that cannot be locked at all (no access to
// it, a folder in its place) fails the read or write with kErrorCouldNotLock. The lock is held only for the
// one read or write.
//
// The file is read in the encoding detected from it and written in the module's encoding. Saving merges:
// under the exclusive lock the file is read again and only what this module changed since it last loaded or
// saved is applied to it (values set or changed, keys removed; a subclass that knows a value's structure may
// merge it finer, MergeValue), so the other program's updates in the meantime survive; after the save the
// module holds the merged content. A save also removes the new files that saves interrupted by the death of
// their process left beside the file.
//
// A damaged file (cut short, overwritten, empty) is read as far as it can be: the module holds every section
// and key read before the damage and tells that the file is damaged (IsFileDamaged). A save over a damaged
// file keeps what can be read of it, and first copies the damaged file beside it
// ("<name>.damaged_<six digits>.<extension>"), so that what could not be read is still there for the user.
#pragma once

#include <functional>

#include "core/files/GPathName.h"
#include "settings/GPrefModule.h"

class GPrefSharedFileModule : public GPrefModule {
 public:
  // Pause between two requests of a lock that another process holds.
  static constexpr uint32_t kLockRetryMilliseconds = 150;
  // A lock held by another process is waited for until it is granted.
  static constexpr uint32_t kNoLockWaitLimit = 0xFFFFFFFFu;

  // Reads the file when it exists; errors while reading are ignored (the module holds what was read), except
  // those of a lock file that cannot be locked (kErrorCouldNotLock): the file would seem empty for good. A
  // lock that another process holds longer than lockWaitMilliseconds fails the read or write with
  // kErrorCouldNotLock naming the lock file.
  GPrefSharedFileModule(const GPathName& file, GEncoding* encoding,
                        uint32_t lockWaitMilliseconds = kNoLockWaitLimit);

  const GPathName& GetPathName() const { return fFile; }
  // Whether the file was damaged when the module last read it: some of its content may be missing here.
  bool IsFileDamaged() const { return fDamaged; }
  // The copy that a save keeps of a damaged file, beside it: ".damaged_" and six digits between its name and
  // its extension (the template for CreateUniqueFile).
  static GPathName GetDamagedCopyTemplate(const GPathName& file);

  // What SaveWith runs: given the content about to be written, and whether the file was damaged (so that the
  // content may lack what the file held beyond the damage).
  using SaveWork = std::function<void(const GPrefSections& merged, bool fileDamaged)>;
  // Saves as Save does and, when the module is modified, runs work in the same hold of the exclusive lock,
  // after the file was read again and merged and before it is replaced; work may refuse the save by
  // throwing, which leaves the file as it was. For a writer whose other files must change in step with the
  // file, ordered with the file's other writers.
  void SaveWith(const SaveWork& work);
  // The lock file that guards file.
  static GPathName GetLockPathName(const GPathName& file);

 protected:
  // Empties the module and, when the file exists, reads it under the shared lock; not modified afterwards.
  void DoReload() override;
  // When modified: merges this module's changes into the file under the exclusive lock and replaces the
  // file in one step; not modified afterwards. A failed write leaves the module modified.
  void DoSave() override;

  // Applies to the file's content (read again under the write lock) one value that this module changed since
  // it last loaded or saved; before and after are null where the value is absent. By default the value is
  // removed or set by its key.
  virtual void MergeValue(const GBuffer& section, const GBuffer& key, const GString* before, const GString* after,
                          GPrefSections& file) const;

 private:
  GPathName fFile;
  uint32_t fLockWait;
  GPrefSections fLoaded{kSettingsTableSize};  // the content as last read or written
  bool fDamaged = false;
  const SaveWork* fWorkBeforeWrite = nullptr;  // during SaveWith
};
