// GPrefFileModule: a preference module kept in a prefs file of the plug-in's own (no other program writes
// it while the plug-in runs). The file is read with the module's encoding and written in it.
#pragma once

#include "core/files/GPathName.h"
#include "settings/GPrefModule.h"

class GPrefFileModule : public GPrefModule {
 public:
  // Reads the file when it exists. Errors while reading are ignored: the module then holds what was read
  // before the error (a missing file gives an empty module).
  GPrefFileModule(const GPathName& file, GEncoding* encoding);

  // Makes file the module's file and saves the whole content there.
  virtual void SaveAs(const GPathName& file);
  const GPathName& GetPathName() const { return fFile; }

 protected:
  // Empties the module and reads the file when it exists; not modified afterwards.
  void DoReload() override;
  // When modified: replaces the file in one step (see ReplaceFileContent); not modified afterwards. A failed
  // write leaves the module modified.
  void DoSave() override;

 private:
  GPathName fFile;
};
