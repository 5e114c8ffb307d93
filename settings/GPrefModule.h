// GPrefModule: a preference module, one source of settings held as sections of keys and text values. It
// tracks whether its content differs from what was last loaded or saved, and offers change groups: changes
// made inside a group are undone when the group ends without being kept. Subclasses say where the content
// is loaded from and saved to (DoReload, DoSave).
//
// Change groups nest. The outermost BeginChanges takes a copy of the sections; when the outermost group
// ends, the copy is put back (with the modified flag of that moment) unless any EndChanges of the group was
// asked to keep the changes. SetValueKept stores a value that survives a discarded group.
//
// Set and remove operations mark the module modified even when they change nothing. The module has no lock:
// it is used by one thread.
#pragma once

#include <cstdint>
#include <memory>

#include "core/memory/GArray.h"
#include "core/memory/GNonCopyable.h"
#include "core/memory/GRefPtr.h"
#include "settings/GSettingsInterface.h"
#include "settings/GSettingsTables.h"

class GEncoding;

class GPrefModule : public GSettingsInterface, private GNonCopyable {
 public:
  // Read access to a module's sections for one walk over them (writing, copying, listing). The module must
  // not change while a walk lasts.
  class SectionWalk : private GNonCopyable {
   public:
    explicit SectionWalk(const GPrefModule& module);
    ~SectionWalk();
    const GPrefSections& GetSections() const { return fModule.fSections; }

   private:
    const GPrefModule& fModule;
  };

  // The module holds a counted reference to the encoding (null allowed), in which its file is written.
  explicit GPrefModule(GEncoding* encoding);
  ~GPrefModule() override;

  const GString& GetValue(const GBuffer& section, const GBuffer& key) const override;
  void SetValue(const GBuffer& section, const GBuffer& key, const GString& value) override;
  bool HasValue(const GBuffer& section, const GBuffer& key) const override;

  // Stores the content (DoSave); throws the errors of the store.
  virtual void Save();
  // Replaces the content by the stored state (DoReload); throws the errors of the store.
  virtual void Reload();
  virtual void BeginChanges();
  virtual bool IsModified() const;
  virtual void SetModified(bool modified);
  // Closes the innermost change group; see above. An EndChanges without an open group changes nothing.
  virtual void EndChanges(bool keep);
  // As SetValue, and also into the copy of an open change group, so that the value stays when the group
  // is discarded.
  virtual void SetValueKept(const GBuffer& section, const GBuffer& key, const GString& value);
  virtual void RemoveSection(const GBuffer& section);
  virtual void SetEncoding(GEncoding* encoding);
  // Appends every section name, in slot order.
  virtual void GetSections(GArray<GBuffer>& out) const;
  // Replaces out by a copy of the section's keys and values; empty when the section is absent.
  virtual void GetSection(const GBuffer& section, GDictionary& out) const;
  // Appends every key of the section, in slot order.
  virtual void GetKeys(const GBuffer& section, GArray<GBuffer>& out) const;
  // Removes the key; a section emptied this way stays (and is not written to a file).
  virtual void RemoveValue(const GBuffer& section, const GBuffer& key);
  // Sets every value of other on this module through SetValue, section by section in slot order.
  virtual void CopyFrom(const GPrefModule& other);

  GEncoding* GetEncoding() const { return fEncoding.get(); }

 protected:
  virtual void DoReload() = 0;
  virtual void DoSave() = 0;

  // The content, for the subclasses' loading and saving.
  GPrefSections& GetSectionTable() { return fSections; }

 private:
  // Stores the value into a section table, creating the section when absent.
  static void StoreValue(GPrefSections& sections, const GBuffer& section, const GBuffer& key,
                         const GString& value);
  void RequireNoWalk() const;

  uint32_t fGroupDepth = 0;
  bool fKeepRequested = false;
  std::unique_ptr<GPrefSections> fGroupBackup;
  bool fModified = false;
  bool fModifiedAtGroupStart = false;
  GPrefSections fSections{kSettingsTableSize};
  mutable int32_t fEnumerationDepth = 0;
  GRefPtr<GEncoding> fEncoding;  // may be null
};
