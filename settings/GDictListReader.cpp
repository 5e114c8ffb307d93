#include "settings/GDictListReader.h"

#include "core/streams/GBin2TextStream.h"
#include "settings/GDictText.h"

bool GDictListReader::Read(GBin2TextStream& in) {
  const Ending ending = ReadSequence(in, false);
  return ending == Ending::kWhole || ending == Ending::kBrokenBlock;
}

bool GDictListReader::ReadKeepingDamaged(GBin2TextStream& in) { return ReadSequence(in, true) == Ending::kWhole; }

GDictListReader::Ending GDictListReader::ReadSequence(GBin2TextStream& in, bool keepBrokenBlock) {
  ClearSections();
  GString word;
  in.ReadWord(word);
  if (!IsBeginMarker(word)) return Ending::kNoBeginMarker;
  GString name;
  while (true) {
    in.SkipBlanks(true);
    if (!in.ReadQuoted(name)) break;
    if (!ReadSection(name, in, keepBrokenBlock)) return Ending::kBrokenBlock;
  }
  return !in.ReadWord(word) || IsEndMarker(word) ? Ending::kWhole : Ending::kOtherWord;
}

template <typename K, typename V>
GDictBufferReader<K, V>::GDictBufferReader(Sections& sections, const GString& beginMarker,
                                           const GString& endMarker)
    : fSections(sections), fBeginMarker(beginMarker), fEndMarker(endMarker) {}

template <typename K, typename V>
void GDictBufferReader<K, V>::MakeKey(const GString& text, K& key) const {
  MakeDictKey(text, key);
}

template <typename K, typename V>
bool GDictBufferReader<K, V>::IsBeginMarker(const GString& word) const {
  return word == fBeginMarker;
}

template <typename K, typename V>
bool GDictBufferReader<K, V>::IsEndMarker(const GString& word) const {
  return word == fEndMarker;
}

template <typename K, typename V>
void GDictBufferReader<K, V>::ClearSections() {
  fSections.RemoveAll();
}

template <typename K, typename V>
bool GDictBufferReader<K, V>::ReadSection(const GString& name, GBin2TextStream& in, bool keepPart) {
  K key;
  MakeKey(name, key);
  fSections.Set(key, GHashTable<K, V>(kSettingsTableSize));
  if (ReadDictText(*fSections.Lookup(key), in)) return true;
  if (!keepPart) fSections.Remove(key);
  return false;
}

template class GDictBufferReader<GBuffer, GString>;
template class GDictBufferReader<GString, GString>;
