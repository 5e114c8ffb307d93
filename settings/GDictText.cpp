#include "settings/GDictText.h"

#include <cstring>

#include "core/encodings/GEncoding.h"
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

bool IsBlank(uint16_t unit) { return unit == ' ' || unit == '\t'; }
bool IsLineEnd(uint16_t unit) { return unit == '\r' || unit == '\n'; }
bool IsWhiteSpace(uint16_t unit) { return IsBlank(unit) || IsLineEnd(unit); }

// The units of a text in memory: bytes (UTF-8, ASCII) or UTF-16 in the machine's order, one unit an ASCII
// character of its own code.
template <int32_t UnitBytes>
class TextUnits {
 public:
  TextUnits(const uint8_t* data, int32_t size) : fData(data), fCount(size / UnitBytes) {}
  int32_t GetCount() const { return fCount; }
  uint16_t At(int32_t index) const {
    return UnitBytes == 1 ? fData[index] : GReadUnit(fData + static_cast<ptrdiff_t>(index) * kUnitBytes);
  }
  const uint8_t* BytesAt(int32_t index) const { return fData + static_cast<ptrdiff_t>(index) * UnitBytes; }
  // Whether the units from first up to end are printable ASCII characters, which every encoding here reads
  // exactly and which are their own key (control characters may not be).
  bool ArePlainASCII(int32_t first, int32_t end) const {
    for (int32_t i = first; i < end; ++i) {
      if (At(i) < 0x20 || At(i) > 0x7E) return false;
    }
    return true;
  }

  static void AppendUnit(uint16_t unit, GBuffer& out) {
    if (UnitBytes == 1) {
      out.AppendByte(static_cast<uint8_t>(unit));
    } else {
      out.AppendUnit(unit);
    }
  }

 private:
  const uint8_t* fData;
  int32_t fCount;
};

// Reads one block straight from the units of a text in memory, by the same rules as ReadDictText over a
// GBin2TextStream (its words, quoted strings, escapes, line ends and byte-order marks), but without a stream
// and its chunk copies in between, and with reused buffers for the quoted texts. A registry listing parses
// one block per entry, so this path is the one that counts there.
template <int32_t UnitBytes>
class InMemoryDictReader {
 public:
  InMemoryDictReader(const GString& text, GEncoding* encoding)
      : fEncoding(encoding), fUnits(text.GetBuffer().GetData(), text.GetBuffer().GetSize()) {}

  template <typename K>
  bool Read(GHashTable<K, GString>& dictionary) {
    dictionary.RemoveAll();
    int32_t word = 0;
    if (!ReadWord(word) || !IsWord(word, kBeginDict)) return false;
    Skip(IsWhiteSpace);
    while (true) {
      Skip(IsBlank);
      if (!ReadQuoted(fKeyText)) break;
      K key;
      MakeKey(key);
      Skip(IsBlank);
      if (!ReadQuoted(fValueText)) return false;
      SkipLine();
      dictionary.Set(key, GString(fValueText, fEncoding, true));
    }
    if (!ReadWord(word) || fUnits.At(word) != '#' || !IsValidWord(word)) return false;
    SkipLine();
    return true;
  }

  // Steps over a byte-order mark as the text reader consumes it.
  void SkipMark(const uint8_t* mark, int32_t size) {
    const int32_t units = size / UnitBytes;
    if (fUnits.GetCount() >= units && std::memcmp(fUnits.BytesAt(0), mark, static_cast<size_t>(size)) == 0) {
      fPosition = units;
    }
  }

 private:
  bool AtEnd() const { return fPosition == fUnits.GetCount(); }
  uint16_t Next() const { return fUnits.At(fPosition); }

  void Skip(bool (*skipped)(uint16_t)) {
    while (!AtEnd() && skipped(Next())) ++fPosition;
  }

  // Skips white space, then reads up to the next; word is where it starts and fPosition its end. False at the
  // end of the data.
  bool ReadWord(int32_t& word) {
    Skip(IsWhiteSpace);
    if (AtEnd()) return false;
    word = fPosition;
    while (!AtEnd() && !IsWhiteSpace(Next())) ++fPosition;
    return true;
  }

  bool IsWord(int32_t word, const char* text) const {
    const int32_t size = static_cast<int32_t>(std::strlen(text));
    if (fPosition - word != size) return false;
    for (int32_t i = 0; i < size; ++i) {
      if (fUnits.At(word + i) != static_cast<uint8_t>(text[i])) return false;
    }
    return true;
  }

  // The text reader delivers a word that is no valid text of its encoding as empty: in UTF-16 one that does
  // not convert to UTF-8 exactly, in UTF-8 and ASCII one that does not decode exactly.
  bool IsValidWord(int32_t word) const {
    if (fUnits.ArePlainASCII(word, fPosition)) return true;
    GEncoding* unicode = GetUnicodeEncoding();
    const GBuffer bytes(fUnits.BytesAt(word), (fPosition - word) * UnitBytes);
    GBuffer converted;
    if (UnitBytes == kUnitBytes) {
      GEncoding* utf8 = GetUTF8Encoding();
      return utf8 == nullptr || utf8->ConvertFrom(bytes, unicode, converted) == kConversionExact;
    }
    return unicode == nullptr || fEncoding->Decode(bytes, unicode, converted) == kConversionExact;
  }

  // A quoted string with its escapes resolved as the text reader resolves them; false, consuming nothing,
  // when no double quote is next, and false at the end of the data before the closing quote.
  bool ReadQuoted(GBuffer& out) {
    GClearBuffer(out);
    if (AtEnd() || Next() != '"') return false;
    ++fPosition;
    while (!AtEnd()) {
      const int32_t run = fPosition;
      while (!AtEnd() && Next() != '"' && Next() != '\\') ++fPosition;
      out.Append(fUnits.BytesAt(run), (fPosition - run) * UnitBytes);
      if (AtEnd()) break;
      const uint16_t special = Next();
      ++fPosition;
      if (special == '"') return true;
      if (AtEnd()) {
        fUnits.AppendUnit('\\', out);  // a backslash at the very end of the data stays in the text
        break;
      }
      AppendEscaped(Next(), out);
      ++fPosition;
    }
    return false;
  }

  void AppendEscaped(uint16_t unit, GBuffer& out) const {
    switch (unit) {
      case '"':
      case '\'':
      case '\\':
        fUnits.AppendUnit(unit, out);
        break;
      case 't':
        fUnits.AppendUnit('\t', out);
        break;
      case 'n':
        fUnits.AppendUnit('\r', out);
        fUnits.AppendUnit('\n', out);
        break;
      default:
        fUnits.AppendUnit('\\', out);
        fUnits.AppendUnit(unit, out);
        break;
    }
  }

  // Consumes the rest of the line and its line end (CR, CR LF or LF).
  void SkipLine() {
    while (!AtEnd() && !IsLineEnd(Next())) ++fPosition;
    if (AtEnd()) return;
    const uint16_t end = Next();
    ++fPosition;
    if (end == '\r' && !AtEnd() && Next() == '\n') ++fPosition;
  }

  // A key of plain ASCII text is its characters' bytes; any other goes through the conversion of MakeDictKey.
  bool IsPlainKey() const {
    return TextUnits<UnitBytes>(fKeyText.GetData(), fKeyText.GetSize()).ArePlainASCII(0, KeyLength());
  }
  int32_t KeyLength() const { return fKeyText.GetSize() / UnitBytes; }
  void MakeKey(GBuffer& key) const {
    if (!IsPlainKey()) {
      MakeDictKey(GString(fKeyText, fEncoding, true), key);
    } else if (UnitBytes == 1) {
      key.Assign(fKeyText.GetData(), fKeyText.GetSize());
    } else {
      key.SetSize(KeyLength());
      const TextUnits<UnitBytes> units(fKeyText.GetData(), fKeyText.GetSize());
      for (int32_t i = 0; i < KeyLength(); ++i) key.GetData()[i] = static_cast<uint8_t>(units.At(i));
    }
  }
  void MakeKey(GString& key) const {
    if (!IsPlainKey()) {
      MakeDictKey(GString(fKeyText, fEncoding, true), key);
      return;
    }
    GBuffer bytes;
    MakeKey(bytes);
    key = GString(bytes, GetASCIIEncoding(), true);
  }

  GEncoding* fEncoding;
  TextUnits<UnitBytes> fUnits;
  int32_t fPosition = 0;
  GBuffer fKeyText;  // the quoted texts being read, reused from entry to entry
  GBuffer fValueText;
};

constexpr uint8_t kUTF8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr uint16_t kByteOrderMark = 0xFEFF;
constexpr uint16_t kSwappedByteOrderMark = 0xFFFE;

// Reads the block from the text in memory when its encoding allows: UTF-8, ASCII, and UTF-16 unless its mark
// asks the text reader to swap its bytes. Answers false in read when it does not, and the text goes through
// the stream.
template <typename K>
bool ReadInMemory(GHashTable<K, GString>& dictionary, const GString& text, bool& read) {
  GEncoding* encoding = text.GetEncoding();
  const GBuffer& bytes = text.GetBuffer();
  if (encoding != nullptr && (encoding == GetUTF8Encoding() || encoding == GetASCIIEncoding())) {
    read = true;
    InMemoryDictReader<1> reader(text, encoding);
    if (encoding == GetUTF8Encoding()) reader.SkipMark(kUTF8Mark, sizeof kUTF8Mark);
    return reader.Read(dictionary);
  }
  const bool swapped = GUnitCount(bytes) > 0 && GUnitAt(bytes, 0) == kSwappedByteOrderMark;
  read = encoding != nullptr && encoding == GetUnicodeEncoding() && !swapped;
  if (!read) return false;
  InMemoryDictReader<kUnitBytes> reader(text, encoding);
  reader.SkipMark(reinterpret_cast<const uint8_t*>(&kByteOrderMark), kUnitBytes);
  return reader.Read(dictionary);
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
  bool readInMemory = false;
  const bool result = ReadInMemory(dictionary, text, readInMemory);
  if (readInMemory) return result;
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
