// GCPTSmartPathName: a file or folder that the plug-in places outside its own folders (a preset copy in the
// host's preset folder, say) and that must go even when the plug-in does not end normally. The path is
// remembered in the plug-in's preferences (module -3, section "SmartFileList": "FilePathName_<n>" keys
// handed out in increasing order, the count so far in "MaxCount") as long as the object lives; the object's
// end deletes it and forgets it, and CleanSmartFileList, at the start and the end of the plug-in, deletes
// what an earlier run left remembered.
#pragma once

#include "core/files/GPathName.h"
#include "core/memory/GNonCopyable.h"
#include "core/text/GString.h"

class GCPTSmartPathName : private GNonCopyable {
 public:
  // Copies the path and remembers it (an empty path is not remembered), saving every preference module.
  explicit GCPTSmartPathName(const GPathName& path);
  // Deletes the file or the folder with everything in it, and forgets it; never throws: a path that cannot
  // be deleted is still forgotten.
  virtual ~GCPTSmartPathName();

  const GPathName& GetPathName() const { return fPath; }

 private:
  GPathName fPath;
  GString fKey;  // the preference key; empty when not remembered
};

// GSmartFileListSaves: while one lives, the smart paths made and ended do not save the preference modules
// each on their own: the outermost one's end saves them once, when a path was remembered or forgotten in
// the meantime, so that a task that places and removes many files writes the list once. Its end never
// throws: a failed save leaves the changes in the modules for the next save. (A crash before that end loses
// what the task remembered, as a crash before any save does.) Main thread only.
class GSmartFileListSaves : private GNonCopyable {
 public:
  // When the outermost scope's changes are saved: at its end, or with the save of every preference module
  // that surely follows (the framework's stop at the shut-down), so that the shut-down writes the file once.
  enum class SaveAt { kEnd, kNextSave };
  explicit GSmartFileListSaves(SaveAt saveAt = SaveAt::kEnd);
  ~GSmartFileListSaves();

 private:
  SaveAt fSaveAt;
};

// Deletes every remembered path and empties the list. The list is outside input: only keys that exist are
// walked (whatever "MaxCount" says), and only what the plug-in places is deleted, anything below the user's
// temporary folder and preset copies ("Talvaro_Zozuriror_PDF" and five digits, ".joboptions") in the PDF
// preset folder; any other path is forgotten without being deleted. "MaxCount" becomes 0; the modules are
// saved later, with the others at shut-down. Nothing happens when the list has no "MaxCount".
void CleanSmartFileList();
