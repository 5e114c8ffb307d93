// Readers of a sequence of named dictionaries framed by a begin and an end marker, the form of prefs files:
//
//   <begin marker>
//   "name"             a quoted section name (its "#BEGINDICT" may follow on the same line)
//   <dictionary block> see GDictText.h
//   ...
//   <end marker>
//
// The reading rules are part of the file format shared with other programs:
// - the first word must be the begin marker, else nothing is read and the answer is false;
// - each quoted name is followed by its block; a name read before starts again empty, so the later section
//   of a name replaces the earlier one;
// - a block that fails ends the reading: its section is dropped, the sections before it stay, and the
//   answer is true;
// - after the last section, the end marker or the end of the data answers true and any other word false
//   (the sections read stay either way); nothing after the end marker is read.
#pragma once

#include "core/memory/GHashTable.h"
#include "core/text/GString.h"
#include "settings/GSettingsTables.h"

class GBin2TextStream;

// GDictListReader: the reading rules above, over sections that its subclass stores.
class GDictListReader {
 public:
  virtual ~GDictListReader() = default;

  // Empties the sections and reads the sequence from the stream.
  bool Read(GBin2TextStream& in);

 protected:
  virtual bool IsBeginMarker(const GString& word) const = 0;
  virtual bool IsEndMarker(const GString& word) const = 0;
  virtual void ClearSections() = 0;
  // Stores an empty section under the name, replacing one of that name, and reads one dictionary block into
  // it; a block that fails leaves no section of that name.
  virtual bool ReadSection(const GString& name, GBin2TextStream& in) = 0;
};

// GDictBufferReader: reads into a section table (which it does not own) with keys of type K (GBuffer or
// GString) and values of type V (GString).
template <typename K, typename V>
class GDictBufferReader : public GDictListReader {
 public:
  using Sections = GHashTable<K, GHashTable<K, V>>;

  GDictBufferReader(Sections& sections, const GString& beginMarker, const GString& endMarker);

  // Turns a section name read from the text into a key, through the ASCII encoding.
  virtual void MakeKey(const GString& text, K& key) const;
  bool IsBeginMarker(const GString& word) const override;
  bool IsEndMarker(const GString& word) const override;

 protected:
  void ClearSections() override;
  bool ReadSection(const GString& name, GBin2TextStream& in) override;

 private:
  Sections& fSections;
  GString fBeginMarker;
  GString fEndMarker;
};
