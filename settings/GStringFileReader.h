// String files (".lng"): translated string tables as text, and their parser.
//
// A string file is text in UTF-16 or UTF-8 with a byte-order mark, or else in the system's code page until a
// table header names another encoding. It is read as words separated by white space. Outside tables every
// word but "StringTable" is skipped. A table is
//
//   StringTable German WinAnsiEncoding        the language ("English", "French", "German", "Spanish",
//                                             "\"Neutral\"" or a code such as deDE) and the encoding of the
//                                             rest of the file; the rest of the line is ignored
//   String 30060000, "first part of a text"   an entry: an ID ("Next," is the previous ID plus one, the
//     "and its continuation"                  first "Next," of a table gives 1) and the text as quoted
//                                             strings, each further one at the start of a following line
//   EndStringTable                            any word that is no entry, comment or conditional ends it
//
// Between entries "//" comments out the rest of its line, "/*" everything up to the word holding "*/", and
// "#ifdef SYMBOL" / "#ifndef SYMBOL" ... "#endif" blocks (nested, no "#else") test the reader's symbols, of
// which "WIN" is always defined.
#pragma once

#include <cstdint>

#include "core/files/GPathName.h"
#include "core/memory/GArray.h"
#include "core/messages/GStringTables.h"
#include "core/text/GString.h"

class GBin2TextStream;
class GBufferedInStream;
class GEncoding;

// The value of a word's leading decimal digits, after an optional sign; 0 when it has none. Values beyond
// 32 bits wrap, and a minus sign negates modulo 2^32, so every word gives some ID.
uint32_t LeadingDecimal(const GString& word);

// The parser of one string file. Parse reads the file and calls the slots below as it meets its parts;
// subclasses decide what becomes of the tables' entries.
class GStringFileReaderBase {
 public:
  // The chunk in which files are read; a word or line longer than two chunks cannot be stepped back over.
  static constexpr uint32_t kChunkSize = 524288;

  explicit GStringFileReaderBase(const GPathName& path);
  virtual ~GStringFileReaderBase();
  GStringFileReaderBase(const GStringFileReaderBase&) = delete;
  GStringFileReaderBase& operator=(const GStringFileReaderBase&) = delete;

  // Reads the file. A file that cannot be opened or read throws the file stream's exception, which names it.
  void Parse();
  // Reads string-file text from any buffered source (data in memory, for instance) in the same way.
  void Parse(GBufferedInStream& source);

  // Symbols for "#ifdef" and "#ifndef"; defining one twice keeps one.
  void DefineSymbol(const GString& symbol);
  bool IsSymbolDefined(const GString& symbol) const;

  const GPathName& GetPath() const { return fPath; }

 protected:
  // Adds the platform's symbol, "WIN", when missing. Called as parsing starts.
  virtual void DefinePlatformSymbols();
  // Turns the table language as read from the header into a language code.
  virtual void MapLanguageName();
  // A word between entries: answers whether it was a comment or conditional (and dealt with); false ends
  // the table.
  virtual bool HandleDirective(const GString& word, GBin2TextStream& text);
  // A "#" word that is no conditional; none is known here.
  virtual bool HandleOtherDirective(const GString& word, GBin2TextStream& text);
  virtual bool HandleConditional(const GString& word, GBin2TextStream& text);
  virtual void BeginFile() {}
  virtual void EndFile() {}
  // Called after a table header was read; the table language and encoding are set.
  virtual void BeginTable() {}
  // One entry of the current table; text is in the encoding the file is read in.
  virtual void AddString(uint32_t id, const GString& text) = 0;

  const GString& GetTableLanguage() const { return fTableLanguage; }
  void SetTableLanguage(const GString& language) { fTableLanguage = language; }
  // The encoding named in the current table's header; null when the name is not known.
  GEncoding* GetTableEncoding() const { return fTableEncoding; }

 private:
  void ReadTables(GBin2TextStream& text);
  // Reads the header words after "StringTable"; false when the data ends first.
  bool ReadTableHeader(GBin2TextStream& text, bool encodingFromMark);
  // Reads entries and directives up to the word that ends the table, which is left in word; false when the
  // data ended inside the table.
  bool ReadTableBody(GBin2TextStream& text, GString& word);
  // Reads the ID and text after "String"; false when the data ends before the ID.
  bool ReadEntry(GBin2TextStream& text, uint32_t& previousID);
  bool SkipBlockComment(GBin2TextStream& text);
  void SkipConditionalBlock(GBin2TextStream& text);

  GPathName fPath;
  GArray<GString> fDefinedSymbols;
  GString fTableLanguage;
  GEncoding* fTableEncoding = nullptr;  // a shared encoding, which lives until framework shut-down
};

// The parser that stores every entry into the string-table registry, in the table of the entry's language
// (created when missing), replacing a text the ID had there before.
class GStringFileReader : public GStringFileReaderBase {
 public:
  explicit GStringFileReader(const GPathName& path) : GStringFileReaderBase(path) {}

 protected:
  void BeginTable() override;
  void AddString(uint32_t id, const GString& text) override;

 private:
  GLanguageTable* fTargetTable = nullptr;
};
