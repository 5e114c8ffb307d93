// Helpers of the dictionary-text and preference tests, on top of the core tests' text helpers: UTF-8 and
// UTF-16 texts, a text reader over bytes in memory, and tables listed as sorted maps so that they compare
// whatever their slot order.
#pragma once

#include <map>
#include <string>

#include "core/encodings/GSharedEncodings.h"
#include "core/memory/GHashTable.h"
#include "core/streams/GBin2TextStream.h"
#include "core/streams/GBufferedInStreamDecorator.h"
#include "core/streams/GMemoryInStream.h"
#include "core/text/GBuffer.h"
#include "core/text/GString.h"
#include "settings/GPrefModule.h"
#include "settings/GSettingsTables.h"
#include "tests/support/EncodingTestSupport.h"
#include "tests/support/ExceptionTestSupport.h"

using EntryMap = std::map<std::string, std::string>;
using SectionMap = std::map<std::string, EntryMap>;

// A string of UTF-8 text.
inline GString Utf8Text(const std::string& text) { return GString(BytesBuffer(text), GetUTF8Encoding(), true); }
// The UTF-16 little-endian bytes of ASCII text.
inline std::string Utf16Bytes(const std::string& ascii) {
  std::string bytes;
  for (const char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

template <typename K>
std::string KeyText(const K& key);
template <>
inline std::string KeyText(const GBuffer& key) {
  return BytesOf(key);
}
template <>
inline std::string KeyText(const GString& key) {
  return Utf8Of(key);
}

template <typename K>
EntryMap EntriesOf(const GHashTable<K, GString>& dictionary) {
  EntryMap entries;
  for (const auto& entry : dictionary) entries[KeyText(entry.GetKey())] = Utf8Of(entry.GetValue());
  return entries;
}

template <typename K>
SectionMap SectionsOf(const GHashTable<K, GHashTable<K, GString>>& sections) {
  SectionMap map;
  for (const auto& section : sections) map[KeyText(section.GetKey())] = EntriesOf(section.GetValue());
  return map;
}

inline SectionMap SectionsOf(const GPrefModule& module) {
  return SectionsOf(GPrefModule::SectionWalk(module).GetSections());
}

// A text reader over bytes in memory, buffered as files are read.
class MemoryTextReader {
 public:
  MemoryTextReader(const std::string& bytes, GEncoding* encoding)
      : fBytes(BytesBuffer(bytes)), fSource(fBytes), fBuffered(fSource, 1024), fText(fBuffered, encoding) {}
  GBin2TextStream& Text() { return fText; }

 private:
  GBuffer fBytes;
  GMemoryInStream fSource;
  GBufferedInStreamDecorator fBuffered;
  GBin2TextStream fText;
};
