#include "settings/GStringFileReader.h"

#include <algorithm>

#include "core/encodings/GSharedEncodings.h"
#include "core/streams/GBin2TextStream.h"
#include "core/streams/GBufferedInStreamDecorator.h"
#include "core/streams/GFileStreams.h"
#include "core/text/GUTF16.h"

namespace {

using Delimiters = GBin2TextStream::Delimiters;

// The language names of table headers and their codes; any other word is a code itself.
struct LanguageName {
  const char* name;
  const char* code;
};
constexpr LanguageName kLanguageNames[] = {
    {"English", "enUS"}, {"French", "frFR"},         {"German", "deDE"},
    {"Spanish", "esES"}, {"\"Neutral\"", "Neutral"},
};

bool StartsWith(const GString& text, const char* prefix) {
  const GBuffer units = text.GetUnicode();
  const GBuffer start = GString(prefix).GetUnicode();
  return units.GetSize() >= start.GetSize() && units.Find(start, 0, true) == 0;
}

void DiscardRestOfLine(GBin2TextStream& text) {
  GString ignored;
  text.ReadLine(ignored);
}

}  // namespace

uint32_t LeadingDecimal(const GString& word) {
  const GBuffer units = word.GetUnicode();
  const int32_t count = GUnitCount(units);
  int32_t at = 0;
  const bool negative = count > 0 && GUnitAt(units, 0) == '-';
  if (count > 0 && (GUnitAt(units, 0) == '-' || GUnitAt(units, 0) == '+')) ++at;
  uint32_t value = 0;
  for (; at < count && GUnitAt(units, at) >= '0' && GUnitAt(units, at) <= '9'; ++at) {
    value = value * 10u + static_cast<uint32_t>(GUnitAt(units, at) - '0');
  }
  return negative ? 0u - value : value;
}

GStringFileReaderBase::GStringFileReaderBase(const GPathName& path) : fPath(path) {}

GStringFileReaderBase::~GStringFileReaderBase() = default;

void GStringFileReaderBase::Parse() {
  GFileInStream file(fPath);
  GBufferedInStreamDecorator buffered(file, kChunkSize);
  Parse(buffered);
}

void GStringFileReaderBase::Parse(GBufferedInStream& source) {
  BeginFile();
  DefinePlatformSymbols();
  GBin2TextStream text(source, nullptr);
  ReadTables(text);
  EndFile();
}

void GStringFileReaderBase::DefineSymbol(const GString& symbol) {
  if (!IsSymbolDefined(symbol)) fDefinedSymbols.Append(symbol);
}

bool GStringFileReaderBase::IsSymbolDefined(const GString& symbol) const {
  return fDefinedSymbols.Find(symbol) >= 0;
}

void GStringFileReaderBase::DefinePlatformSymbols() { DefineSymbol("WIN"); }

void GStringFileReaderBase::MapLanguageName() {
  for (const LanguageName& language : kLanguageNames) {
    if (fTableLanguage == GString(language.name)) {
      fTableLanguage = GString(language.code);
      return;
    }
  }
}

void GStringFileReaderBase::ReadTables(GBin2TextStream& text) {
  // The reader starts in the Unicode or UTF-8 encoding only when the data begins with a byte-order mark.
  // Such a mark fixes the encoding of the whole file, so table headers then name only the tables' encoding;
  // switching the reader away from it would garble every later text.
  const bool encodingFromMark =
      text.GetEncoding() == GetUnicodeEncoding() || text.GetEncoding() == GetUTF8Encoding();
  const GString tableStart("StringTable");
  GString word;
  bool haveWord = text.ReadWord(word);
  while (haveWord) {
    if (word == tableStart && ReadTableHeader(text, encodingFromMark)) {
      // The word that ended the table is looked at again, so that a header right after a table without
      // "EndStringTable" starts the next table instead of being lost.
      haveWord = ReadTableBody(text, word);
    } else {
      haveWord = text.ReadWord(word);
    }
  }
}

bool GStringFileReaderBase::ReadTableHeader(GBin2TextStream& text, bool encodingFromMark) {
  GString language;
  GString encodingName;
  if (!text.ReadWord(language) || !text.ReadWord(encodingName)) return false;
  fTableLanguage = language;
  MapLanguageName();
  fTableEncoding = EncodingByName(encodingName);
  // An unknown name leaves the encoding the reader chose in force.
  if (fTableEncoding != nullptr && !encodingFromMark) text.SetEncoding(fTableEncoding);
  DiscardRestOfLine(text);
  BeginTable();
  return true;
}

bool GStringFileReaderBase::ReadTableBody(GBin2TextStream& text, GString& word) {
  const GString entryStart("String");
  uint32_t previousID = 0;
  while (text.ReadWord(word)) {
    if (word == entryStart) {
      if (!ReadEntry(text, previousID)) return false;
    } else if (!HandleDirective(word, text)) {
      return true;
    }
  }
  return false;
}

bool GStringFileReaderBase::ReadEntry(GBin2TextStream& text, uint32_t& previousID) {
  GString idWord;
  if (!text.ReadWord(idWord)) return false;
  const uint32_t id = idWord == GString("Next,") ? previousID + 1 : LeadingDecimal(idWord);
  previousID = id;
  GString entryText;
  text.SkipBlanks(false);
  for (;;) {
    GString piece;
    const bool closed = text.ReadQuoted(piece);
    entryText.Append(piece);  // the part read of a string that the data ends in counts too
    if (!closed) break;
    DiscardRestOfLine(text);
    text.SkipBlanks(false);
  }
  AddString(id, entryText);
  return true;
}

bool GStringFileReaderBase::HandleDirective(const GString& word, GBin2TextStream& text) {
  if (GUnitCount(word.GetUnicode()) < 2) return false;
  if (StartsWith(word, "#")) return HandleConditional(word, text) || HandleOtherDirective(word, text);
  if (StartsWith(word, "//")) {
    DiscardRestOfLine(text);
    return true;
  }
  if (StartsWith(word, "/*")) return SkipBlockComment(text);
  return false;
}

bool GStringFileReaderBase::HandleOtherDirective(const GString& /*word*/, GBin2TextStream& /*text*/) {
  return false;
}

bool GStringFileReaderBase::HandleConditional(const GString& word, GBin2TextStream& text) {
  if (word == GString("#endif")) {
    DiscardRestOfLine(text);
    return true;
  }
  const bool ifdef = word == GString("#ifdef");
  if (!ifdef && word != GString("#ifndef")) return false;
  GString symbol;
  text.ReadWord(symbol);
  if (IsSymbolDefined(symbol) == ifdef) {
    DiscardRestOfLine(text);
  } else {
    SkipConditionalBlock(text);
  }
  return true;
}

bool GStringFileReaderBase::SkipBlockComment(GBin2TextStream& text) {
  GEncoding* encoding = text.GetEncoding();
  const bool wide = encoding == GetUnicodeEncoding();
  const GBuffer closer = GString("*/").GetAs(encoding);
  for (;;) {
    text.SkipBlanks(true);
    text.Mark();
    GString word;
    if (!text.ReadUntil(Delimiters::kWhiteSpace, word)) return false;
    const GBuffer& bytes = word.GetBuffer();
    const int32_t at = bytes.Find(closer, 0, wide);
    if (at < 0) continue;
    const int32_t closerEnd = (wide ? at * kUnitBytes : at) + closer.GetSize();
    // What follows "*/" is read again. The distance is measured from the word's first byte, because a
    // UTF-16 word is delivered composed and may hold fewer or more units than were read; the closer itself
    // is never stepped back over, so the comment always ends.
    const int32_t read = std::max(text.ResetToMark(), 0);
    const int32_t tail = bytes.GetSize() - closerEnd;
    text.Skip(std::min(read, std::max(read - tail, closer.GetSize())));
    return true;
  }
}

void GStringFileReaderBase::SkipConditionalBlock(GBin2TextStream& text) {
  const GString ifdef("#ifdef");
  const GString ifndef("#ifndef");
  const GString endif("#endif");
  GString word;
  for (int32_t depth = 1; depth >= 1;) {
    text.SkipBlanks(true);
    if (!text.ReadUntil(Delimiters::kWhiteSpace, word)) return;
    if (word == ifdef || word == ifndef) {
      ++depth;
    } else if (word == endif) {
      --depth;
    }
    DiscardRestOfLine(text);
  }
}

void GStringFileReader::BeginTable() { fTargetTable = &GetOrCreateLanguageTable(GetTableLanguage()); }

void GStringFileReader::AddString(uint32_t id, const GString& text) {
  SetString(*fTargetTable, id, text, GetTableEncoding());
}
