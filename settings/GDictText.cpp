#include "settings/GDictText.h"

#include "core/encodings/GSharedEncodings.h"
#include "core/streams/GBin2TextStream.h"
#include "core/streams/GMemoryInStream.h"
#include "core/streams/GText2BinStream.h"
#include "core/text/GTextEscaping.h"
#include "core/text/GUTF16.h"

namespace {

constexpr char kBeginDict[] = "#BEGINDICT";
constexpr char kEndDict[] = "#ENDDICT";

// Collects the block as UTF-16 text, with the writing operations of GText2BinStream.
class UnicodeTextSink {
 public:
  void WriteText(const GString& text) { fUnits.Append(text.GetUnicode()); }
  void WriteQuoted(const GString& text) {
    GString quoted(text);
    QuoteText(quoted);
    WriteText(quoted);
  }
  void WriteLineEnd() {
    fUnits.AppendUnit('\r');
    fUnits.AppendUnit('\n');
  }
  GString GetText() const { return GString(fUnits, GetUnicodeEncoding(), true); }

 private:
  GBuffer fUnits;
};

template <typename K, typename Sink>
void WriteBlock(const GHashTable<K, GString>& dictionary, Sink& out) {
  out.WriteText(kBeginDict);
  out.WriteLineEnd();
  for (const auto& entry : dictionary) {
    out.WriteQuoted(GetDictKeyText(entry.GetKey()));
    out.WriteText(" ");
    out.WriteQuoted(entry.GetValue());
    out.WriteLineEnd();
  }
  out.WriteText(kEndDict);
  out.WriteLineEnd();
}

bool StartsWithHash(const GString& word) {
  const GBuffer units = word.GetUnicode();
  return GUnitCount(units) > 0 && GUnitAt(units, 0) == '#';
}

}  // namespace

void MakeDictKey(const GString& text, GBuffer& key) {
  const GBuffer bytes = text.GetAs(GetASCIIEncoding());
  key.Assign(bytes.GetData(), bytes.GetSize());  // a copy of its own, whatever the text's storage
}

void MakeDictKey(const GString& text, GString& key) {
  key = GString(text.GetAs(GetASCIIEncoding()), GetASCIIEncoding(), true);
}

GString GetDictKeyText(const GBuffer& key) { return GString(key, GetASCIIEncoding(), true); }

GString GetDictKeyText(const GString& key) {
  return GString(key.GetAs(GetASCIIEncoding()), GetASCIIEncoding(), true);
}

template <typename K>
void WriteDictText(const GHashTable<K, GString>& dictionary, GString& out) {
  UnicodeTextSink sink;
  WriteBlock(dictionary, sink);
  out = sink.GetText();
}

template <typename K>
void WriteDictText(const GHashTable<K, GString>& dictionary, GText2BinStream& out) {
  WriteBlock(dictionary, out);
}

template <typename K>
bool ReadDictText(GHashTable<K, GString>& dictionary, GBin2TextStream& in) {
  dictionary.RemoveAll();
  GString word;
  if (!in.ReadWord(word) || word != GString(kBeginDict)) return false;
  in.SkipBlanks(true);
  GString keyText;
  GString value;
  GString restOfLine;
  while (true) {
    in.SkipBlanks(false);
    if (!in.ReadQuoted(keyText)) break;
    in.SkipBlanks(false);
    if (!in.ReadQuoted(value)) return false;
    in.ReadLine(restOfLine);
    K key;
    MakeDictKey(keyText, key);
    dictionary.Set(key, value);
  }
  if (!in.ReadWord(word) || !StartsWithHash(word)) return false;
  in.ReadLine(restOfLine);
  return true;
}

template <typename K>
bool ReadDictText(GHashTable<K, GString>& dictionary, const GString& text) {
  GMemoryInStream bytes(text.GetBuffer());
  GBin2TextStream in(bytes, text.GetEncoding());
  return ReadDictText(dictionary, in);
}

template void WriteDictText(const GHashTable<GBuffer, GString>&, GString&);
template void WriteDictText(const GHashTable<GString, GString>&, GString&);
template void WriteDictText(const GHashTable<GBuffer, GString>&, GText2BinStream&);
template void WriteDictText(const GHashTable<GString, GString>&, GText2BinStream&);
template bool ReadDictText(GHashTable<GBuffer, GString>&, GBin2TextStream&);
template bool ReadDictText(GHashTable<GString, GString>&, GBin2TextStream&);
template bool ReadDictText(GHashTable<GBuffer, GString>&, const GString&);
template bool ReadDictText(GHashTable<GString, GString>&, const GString&);
