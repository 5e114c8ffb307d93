// GSettingsInterface: a source of settings, text values stored under a section and a key. Section names and
// keys are byte strings compared byte for byte; values keep the encoding they were stored with.
#pragma once

#include "core/text/GBuffer.h"
#include "core/text/GString.h"

class GSettingsInterface {
 public:
  virtual ~GSettingsInterface() = default;

  // The stored value, or GetEmptySettingsValue() when the section or the key is absent.
  virtual const GString& GetValue(const GBuffer& section, const GBuffer& key) const = 0;
  // Stores the value, replacing any previous one; creates the section when it is absent.
  virtual void SetValue(const GBuffer& section, const GBuffer& key, const GString& value) = 0;
  virtual bool HasValue(const GBuffer& section, const GBuffer& key) const = 0;
};

// The empty string that stands for an absent value, shared by every settings source.
inline const GString& GetEmptySettingsValue() {
  static const GString empty;
  return empty;
}
