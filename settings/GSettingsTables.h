// The tables of the settings: dictionaries from byte-string keys to texts, and the section tables of the
// preference modules (section name -> dictionary). Byte-string keys are compared and hashed byte for byte,
// so letter case matters.
#pragma once

#include <cstdint>

#include "core/memory/GHashTable.h"
#include "core/text/GBuffer.h"
#include "core/text/GString.h"

template <>
struct GHashTraits<GBuffer> {
  static uint32_t Hash(const GBuffer& key) { return key.Hash(); }
};

// Every new dictionary and section table is created for this many entries (7 slots). Enumeration follows
// the slot order, which is also the order in which files are written.
constexpr int32_t kSettingsTableSize = 5;

using GDictionary = GHashTable<GBuffer, GString>;
using GPrefSections = GHashTable<GBuffer, GDictionary>;
