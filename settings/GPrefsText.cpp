#include "settings/GPrefsText.h"

#include "core/streams/GBin2TextStream.h"
#include "core/streams/GBufferOutStream.h"
#include "core/streams/GBufferedInStreamDecorator.h"
#include "core/streams/GFileStreams.h"
#include "core/streams/GText2BinStream.h"
#include "settings/GDictListReader.h"
#include "settings/GDictText.h"
#include "settings/GFileReplacement.h"
#include "settings/GPrefModule.h"

namespace {

constexpr char kBeginPrefs[] = "#BEGINPREFS";
constexpr char kEndPrefs[] = "#ENDPREFS";
constexpr uint32_t kReadBufferBytes = 1024;

// The prefs text of the sections, collected in memory: the text writer hands on every piece it writes, and
// a file stream would make each of them a system call.
void CollectPrefsText(const GPrefSections& sections, GBufferOutStream& collected, GEncoding* encoding) {
  GText2BinStream text(collected, nullptr);
  text.SetEncoding(encoding, true);  // with the byte-order mark of the Unicode encoding
  text.WriteText(kBeginPrefs);
  text.WriteLineEnd();
  for (const auto& section : sections) {
    if (section.GetValue().IsEmpty()) continue;
    text.WriteLineEnd();
    text.WriteQuoted(GetDictKeyText(section.GetKey()));
    text.WriteLineEnd();
    WriteDictText(section.GetValue(), text);
  }
  text.WriteLineEnd();
  text.WriteText(kEndPrefs);
  text.WriteLineEnd();
}

}  // namespace

void WritePrefsText(const GPrefModule& module, GOutStream& out, GEncoding* encoding) {
  const GPrefModule::SectionWalk walk(module);
  WritePrefsText(walk.GetSections(), out, encoding);
}

void WritePrefsText(const GPrefSections& sections, GOutStream& out, GEncoding* encoding) {
  GBufferOutStream text;
  CollectPrefsText(sections, text, encoding);
  out.Write(text.GetBytes());
}

template <typename K>
bool ReadPrefsText(GHashTable<K, GHashTable<K, GString>>& sections, GInStream& in, GEncoding* encoding) {
  GBufferedInStreamDecorator buffered(in, kReadBufferBytes);
  GBin2TextStream text(buffered, encoding);
  GDictBufferReader<K, GString> reader(sections, kBeginPrefs, kEndPrefs);
  return reader.Read(text);
}

template <typename K>
bool ReadPrefsFile(const GPathName& file, GHashTable<K, GHashTable<K, GString>>& sections,
                   GEncoding* encoding) {
  GFileInStream in(file);
  return ReadPrefsText(sections, in, encoding);
}

bool ReadPrefsFileKeepingDamaged(const GPathName& file, GPrefSections& sections) {
  GFileInStream in(file);
  GBufferedInStreamDecorator buffered(in, kReadBufferBytes);
  GBin2TextStream text(buffered, nullptr);
  GDictBufferReader<GBuffer, GString> reader(sections, kBeginPrefs, kEndPrefs);
  return reader.ReadKeepingDamaged(text);
}

void WritePrefsFile(const GPrefSections& sections, const GPathName& file, GEncoding* encoding) {
  GBufferOutStream text;
  CollectPrefsText(sections, text, encoding);
  ReplaceFileContent(file, text.GetBytes());
}

template bool ReadPrefsText(GHashTable<GBuffer, GHashTable<GBuffer, GString>>&, GInStream&, GEncoding*);
template bool ReadPrefsText(GHashTable<GString, GHashTable<GString, GString>>&, GInStream&, GEncoding*);
template bool ReadPrefsFile(const GPathName&, GHashTable<GBuffer, GHashTable<GBuffer, GString>>&, GEncoding*);
template bool ReadPrefsFile(const GPathName&, GHashTable<GString, GHashTable<GString, GString>>&, GEncoding*);
