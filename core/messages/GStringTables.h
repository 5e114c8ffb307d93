// The string-table registry: one table per language code, each mapping string IDs to texts. Every text the
// system shows is looked up by its string ID when it is shown: in the language-independent table "Neutral",
// in the current language, then in English ("enUS"). Built-in English tables are registered by the modules
// at start; translated tables are read from string files the first time a language is asked for, through
// the loader that the string-file module installs.
//
// The registry has no lock: it is filled and read on the thread that starts the framework and runs the user
// interface.
#pragma once

#include <cstdint>

#include "core/files/GPathName.h"
#include "core/memory/GArray.h"
#include "core/memory/GHashTable.h"
#include "core/text/GString.h"

class GEncoding;

// One entry of a built-in table: a string ID and a zero-terminated text in the table's encoding.
struct GStringTableEntry {
  uint32_t id;
  const char* text;
};

// In a built-in table, the ID of the previous entry plus one (the first such entry of a table gets 0).
constexpr uint32_t kNextStringID = 0xFFFFFFFFu;

// One text of a language table, with the encoding of the table it came from (used to group texts when
// tables are written out; may be null).
struct GLocalString {
  GString text;
  GEncoding* sourceEncoding = nullptr;
};

using GLanguageTable = GHashTable<uint32_t, GLocalString>;

// Where string files are looked for and which names match: the files of `folder` whose upper-cased name
// starts with `prefix` and whose `width` digits after it lie between `minimum` and `maximum`.
struct GStringFileSource {
  GPathName folder;
  GString prefix;
  uint32_t minimum = 0;
  uint32_t maximum = 0;
  uint32_t width = 0;
};

// Reads the string files of the source that belong to a language into the registry; answers the number of
// files read. May throw the framework's file exceptions, which reach the caller of the lookup.
using GStringFileLoader = int32_t (*)(const GStringFileSource& source, const GString& language);

// Framework start-up: creates the "enUS" table (the first known language) and the "Neutral" table, and
// makes "enUS" current.
void GStartStringTables();
// Framework start-up, right after GStartStringTables: registers the framework's built-in English tables.
void GRegisterFrameworkStrings();
// Framework shut-down: deletes every table and empties the registry (languages, current language, string-file
// source and export prefix). The installed loader stays.
void GStopStringTables();

// Lookup. A missing ID is not an error: the answer is false and out is empty.
// "Neutral", else the current language, else "enUS"; never reads string files.
bool GetLocalString(uint32_t id, GString& out);
// The same search; the reference is to the stored text (valid until the tables change) or to a shared empty
// string.
const GString& GetLocalStringRef(uint32_t id);
// The text of the ID in that language's table only; the table is found or loaded by GetLanguageTable.
bool GetLocalStringIn(const GString& language, uint32_t id, GString& out);

// The table of the language, or null. A language without a table has its string files searched once per run;
// afterwards it stays without a table.
GLanguageTable* GetLanguageTable(const GString& language);
// The table of the language; an empty one is created and the language made known when missing. No string
// files are searched.
GLanguageTable& GetOrCreateLanguageTable(const GString& language);
// Every registered table by language code ("Neutral" included).
const GHashTable<GString, GLanguageTable*>& GetLanguageTables();
// The codes of the tables in order of creation, "enUS" first ("Neutral" is not among them).
const GArray<GString>& GetKnownLanguages();

// AddString stores the text only when the table has no text for the ID; SetString replaces it.
void AddString(GLanguageTable& table, uint32_t id, const GString& text, GEncoding* source);
void SetString(GLanguageTable& table, uint32_t id, const GString& text, GEncoding* source);

// Registers a built-in table: each text is taken as bytes in the named encoding, its line ends become
// carriage return plus line feed, and it is added only where the ID has no text yet, so texts read from
// string files win over built-in texts whichever comes first. An entry ID kNextStringID stands for the
// previous ID plus one.
void RegisterStrings(const GString& language, const GString& encodingName, const GStringTableEntry* entries,
                     int32_t count);

// The encodings of the string-table format by name: "WinAnsiEncoding", "MacRomanEncoding", "UnicodeEncoding",
// "ShiftJISEncoding" and "UTF8Encoding"; null for any other name.
GEncoding* EncodingByName(const GString& name);
// The name that selects the encoding in the string-table format; null for an encoding it has no name for.
const char* NameOfEncoding(GEncoding* encoding);

// Makes the language current when it has a table (which may be read from string files) and answers true;
// otherwise "enUS" becomes current and the answer is false.
bool SetCurrentLanguage(const GString& language);
GString GetCurrentLanguage();
// The current language code in the UTF-8 encoding.
const GString& GetCurrentLanguageUTF8();

// The string-file search. The source is empty at start-up, so nothing is read until it is set; the loader is
// installed by the string-file module (none: languages without a table stay without one).
void SetStringFileSource(const GPathName& folder, const GString& prefix, uint32_t minimum, uint32_t maximum,
                         uint32_t width);
const GStringFileSource& GetStringFileSource();
void SetStringFileLoader(GStringFileLoader loader);
// The first part of the names of written-out string files; empty until the product identity sets it.
void SetStringFilePrefix(const GString& prefix);
const GString& GetStringFilePrefix();
