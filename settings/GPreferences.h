// GPreferences: the process-wide registry of preference modules by module ID, and the typed access to the
// settings across them. Modules are kept sorted by ID, highest first; a lookup asks them in that order.
//
// Two IDs have a fixed meaning: kPrefModuleUser (-3) is the plug-in's own prefs file, which every writer
// addresses; kPrefModuleShared (-2) holds the shared sections. A section is shared when the section
// "PrefSharing" of the first module (other than -2) that has a key of the section's name holds "true" there;
// a shared section is read from module -2 only, and writes meant for -3 go to -2.
//
// An ID under which no module is registered reads as empty (empty texts, false, 0, empty paths, no keys or
// sections) and ignores writes and removals, since the callers of an optional settings source expect
// defaults rather than errors. This includes -2 when a "PrefSharing" entry selects it and nobody registered
// a module there.
//
// Booleans are stored as "true" and "false" (only the exact text "true" reads as true), integers as decimal
// text (read with GString::ToInt, so a non-numeric value reads as 0), path names as their text.
//
// The registry has no lock: it is used by the thread that runs the framework.
#pragma once

#include <cstdint>

#include "core/files/GPathName.h"
#include "core/memory/GArray.h"
#include "core/text/GBuffer.h"
#include "core/text/GString.h"

class GPrefModule;

constexpr int32_t kPrefModuleUser = -3;
constexpr int32_t kPrefModuleShared = -2;

class GPreferences {
 public:
  GPreferences() = delete;

  // Registers the module under the ID (before the first entry with a smaller ID). An entry with the same ID
  // is replaced; its module is deleted when it was owned (unless it is the module being added).
  static void AddModule(int32_t moduleID, GPrefModule* module, bool owned);

  static const GString& GetString(const GBuffer& section, const GBuffer& key);
  static const GString& GetStringFrom(int32_t moduleID, const GBuffer& section, const GBuffer& key);
  static bool GetBool(const GBuffer& section, const GBuffer& key);
  static void GetBool(const GBuffer& section, const GBuffer& key, bool& out);
  static int32_t GetInt(const GBuffer& section, const GBuffer& key);
  static GPathName GetPathName(const GBuffer& section, const GBuffer& key);
  // Whether any registered module, -2 included, has the key.
  static bool HasKey(const GBuffer& section, const GBuffer& key);
  static bool HasKeyIn(int32_t moduleID, const GBuffer& section, const GBuffer& key);

  static void SetString(int32_t moduleID, const GBuffer& section, const GBuffer& key, const GString& value);
  static void SetBool(int32_t moduleID, const GBuffer& section, const GBuffer& key, bool value);
  static void SetInt(int32_t moduleID, const GBuffer& section, const GBuffer& key, int32_t value);
  static void SetPathName(int32_t moduleID, const GBuffer& section, const GBuffer& key,
                          const GPathName& value);
  static void RemoveKey(int32_t moduleID, const GBuffer& section, const GBuffer& key);
  static void RemoveSection(int32_t moduleID, const GBuffer& section);
  static void GetSections(int32_t moduleID, GArray<GBuffer>& out);
  // Appends the keys of the module's section, in slot order.
  static void GetKeys(int32_t moduleID, const GBuffer& section, GArray<GBuffer>& out);

  // Saves every module in table order; the first GException ends the saving and reaches the caller.
  static void SaveAll();
  // Saves every module in table order, then deletes the owned ones and empties the registry. When a save
  // throws, the remaining modules are not saved, the registry is released all the same and the exception
  // is thrown again.
  static void Shutdown();

  static bool IsSectionShared(const GBuffer& section);
};

// Framework shut-down step: Shutdown, where a module that cannot be saved ends the step (the registry is
// released all the same).
void GStopPreferences();
