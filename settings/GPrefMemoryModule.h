// GPrefMemoryModule: a preference module held in memory, for instance parsed from a prefs file inside an
// archive. Saving keeps a copy of the content; reloading goes back to that copy.
#pragma once

#include "core/text/GString.h"
#include "settings/GPrefModule.h"

class GPrefMemoryModule : public GPrefModule {
 public:
  GPrefMemoryModule();
  // Reads the prefs text (its bytes, in its own encoding) as the saved content; malformed text keeps what
  // could be read.
  explicit GPrefMemoryModule(const GString& prefsText);
  // The same from the bytes of prefs text in the encoding; a null encoding is detected from a byte-order mark
  // (else the system's code page), as for a file.
  GPrefMemoryModule(const GBuffer& prefsBytes, GEncoding* encoding);

 protected:
  // The content becomes the saved copy; not modified afterwards.
  void DoReload() override;
  // When modified, the saved copy becomes the content; not modified afterwards.
  void DoSave() override;

 private:
  GPrefSections fSaved{kSettingsTableSize};
};
