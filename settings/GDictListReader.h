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
// ReadKeepingDamaged reads a text that may be damaged (cut short or overwritten) so that nothing readable is
// lost: a block that fails keeps, under its name, the entries read before the failure.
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
  // As Read, but a block that fails keeps the entries read before the failure. True only when the text was
  // whole: it began with the begin marker, every block was complete, and only the end marker or the end of
  // the data followed the last one. False when the reading stopped at damage (an empty text included).
  bool ReadKeepingDamaged(GBin2TextStream& in);

 protected:
  virtual bool IsBeginMarker(const GString& word) const = 0;
  virtual bool IsEndMarker(const GString& word) const = 0;
  virtual void ClearSections() = 0;
  // Stores an empty section under the name, replacing one of that name, and reads one dictionary block into
  // it; a block that fails leaves no section of that name, or with keepPart the entries read before it failed.
  virtual bool ReadSection(const GString& name, GBin2TextStream& in, bool keepPart) = 0;

 private:
  // Where a reading ended.
  enum class Ending { kNoBeginMarker, kWhole, kBrokenBlock, kOtherWord };
  Ending ReadSequence(GBin2TextStream& in, bool keepBrokenBlock);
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
  bool ReadSection(const GString& name, GBin2TextStream& in, bool keepPart) override;

 private:
  Sections& fSections;
  GString fBeginMarker;
  GString fEndMarker;
};
