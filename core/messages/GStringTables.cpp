#include "core/messages/GStringTables.h"

#include <cstring>

#include "core/encodings/GEncoding.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/encodings/PWinPlatformEncoding.h"
#include "core/text/GUTF16.h"

namespace {

constexpr const char* kEnglish = "enUS";
constexpr const char* kNeutral = "Neutral";

// The process's string tables. The language tables are owned through the pointers in `tables`; the
// current, English and neutral pointers point into them.
struct StringTableRegistry {
  GHashTable<GString, GLanguageTable*> tables;
  GArray<GString> knownLanguages;
  GArray<GString> searchedLanguages;
  GString currentLanguage;
  GString currentLanguageUTF8;
  GLanguageTable* currentTable = nullptr;
  GLanguageTable* englishTable = nullptr;
  GLanguageTable* neutralTable = nullptr;
  GStringFileSource fileSource;
  GString exportPrefix;
  GStringFileLoader loader = nullptr;
};

StringTableRegistry& Registry() {
  static StringTableRegistry* const registry = new StringTableRegistry;  // outlives every static user
  return *registry;
}

GLanguageTable* FindTable(const GString& language) {
  GLanguageTable* const* table = Registry().tables.Lookup(language);
  return table == nullptr ? nullptr : *table;
}

// Registers a new empty table; only known languages are listed ("Neutral" is not).
GLanguageTable& CreateTable(const GString& language, bool known) {
  StringTableRegistry& registry = Registry();
  auto* table = new GLanguageTable;
  registry.tables.Set(language, table);
  if (known) registry.knownLanguages.Append(language);
  return *table;
}

const GLocalString* FindText(const GLanguageTable* table, uint32_t id) {
  return table == nullptr ? nullptr : table->Lookup(id);
}

// "Neutral", the current language, then "enUS".
const GLocalString* FindLocalText(uint32_t id) {
  const StringTableRegistry& registry = Registry();
  for (const GLanguageTable* table : {registry.neutralTable, registry.currentTable, registry.englishTable}) {
    if (const GLocalString* text = FindText(table, id)) return text;
  }
  return nullptr;
}

bool CopyText(const GLocalString* found, GString& out) {
  if (found == nullptr) {
    out.Clear();
    return false;
  }
  out = found->text;
  return true;
}

void MakeCurrent(const GString& language, GLanguageTable* table) {
  StringTableRegistry& registry = Registry();
  registry.currentLanguage = language;
  registry.currentLanguageUTF8 = GString(language.GetUTF8(), GetUTF8Encoding(), true);
  registry.currentTable = table;
}

// The text of a built-in entry with each carriage return, line feed or pair of both turned into the
// platform's line end, carriage return plus line feed. Texts are 8-bit, except in the Unicode encoding,
// whose units are two bytes in machine order.
GBuffer TextWithPlatformLineEnds(const char* text, GEncoding* encoding) {
  GBuffer out;
  if (text == nullptr) return out;
  const auto* data = reinterpret_cast<const uint8_t*>(text);
  const size_t length = encoding != nullptr ? encoding->GetTextLength(text) : std::strlen(text);
  const auto size = static_cast<int32_t>(length);
  const int32_t unitBytes = encoding != nullptr && encoding == GetUnicodeEncoding() ? kUnitBytes : 1;
  auto unitAt = [&](int32_t pos) -> uint16_t { return unitBytes == 1 ? data[pos] : GReadUnit(data + pos); };
  auto appendUnit = [&](uint16_t unit) {
    if (unitBytes == 1) {
      out.AppendByte(static_cast<uint8_t>(unit));
    } else {
      out.AppendUnit(unit);
    }
  };
  out.Reserve(size);
  for (int32_t pos = 0; pos + unitBytes <= size; pos += unitBytes) {
    const uint16_t unit = unitAt(pos);
    if (unit != '\r' && unit != '\n') {
      appendUnit(unit);
      continue;
    }
    appendUnit('\r');
    appendUnit('\n');
    if (unit == '\r' && pos + 2 * unitBytes <= size && unitAt(pos + unitBytes) == '\n') pos += unitBytes;
  }
  return out;
}

}  // namespace

void GStartStringTables() {
  StringTableRegistry& registry = Registry();
  const GString english(kEnglish);
  const GString neutral(kNeutral);
  registry.englishTable = &GetOrCreateLanguageTable(english);
  registry.neutralTable = FindTable(neutral);
  if (registry.neutralTable == nullptr) registry.neutralTable = &CreateTable(neutral, false);
  MakeCurrent(english, registry.englishTable);
}

void GStopStringTables() {
  StringTableRegistry& registry = Registry();
  for (auto& entry : registry.tables) delete entry.GetValue();
  registry.tables.RemoveAll();
  registry.knownLanguages.RemoveAll();
  registry.searchedLanguages.RemoveAll();
  registry.currentLanguage.Clear();
  registry.currentLanguageUTF8.Clear();
  registry.currentTable = nullptr;
  registry.englishTable = nullptr;
  registry.neutralTable = nullptr;
  registry.fileSource = GStringFileSource();
  registry.exportPrefix.Clear();
}

bool GetLocalString(uint32_t id, GString& out) { return CopyText(FindLocalText(id), out); }

const GString& GetLocalStringRef(uint32_t id) {
  static const GString* const empty = new GString;
  const GLocalString* found = FindLocalText(id);
  return found == nullptr ? *empty : found->text;
}

bool GetLocalStringIn(const GString& language, uint32_t id, GString& out) {
  return CopyText(FindText(GetLanguageTable(language), id), out);
}

GLanguageTable* GetLanguageTable(const GString& language) {
  if (GLanguageTable* table = FindTable(language)) return table;
  StringTableRegistry& registry = Registry();
  if (registry.searchedLanguages.Find(language) >= 0) return nullptr;
  // Recorded before the search, so that a failing search is not repeated either.
  registry.searchedLanguages.Append(language);
  if (registry.loader != nullptr) registry.loader(registry.fileSource, language);
  return FindTable(language);
}

GLanguageTable& GetOrCreateLanguageTable(const GString& language) {
  GLanguageTable* table = FindTable(language);
  return table != nullptr ? *table : CreateTable(language, true);
}

const GHashTable<GString, GLanguageTable*>& GetLanguageTables() { return Registry().tables; }

const GArray<GString>& GetKnownLanguages() { return Registry().knownLanguages; }

void AddString(GLanguageTable& table, uint32_t id, const GString& text, GEncoding* source) {
  if (table.Lookup(id) == nullptr) table.Set(id, GLocalString{text, source});
}

void SetString(GLanguageTable& table, uint32_t id, const GString& text, GEncoding* source) {
  table.Set(id, GLocalString{text, source});
}

void RegisterStrings(const GString& language, const GString& encodingName, const GStringTableEntry* entries,
                     int32_t count) {
  GEncoding* encoding = EncodingByName(encodingName);
  GLanguageTable& table = GetOrCreateLanguageTable(language);
  uint32_t id = kNextStringID;  // so that a first "next" entry gets 0
  for (int32_t i = 0; i < count; ++i) {
    id = entries[i].id == kNextStringID ? id + 1 : entries[i].id;
    const GString text(TextWithPlatformLineEnds(entries[i].text, encoding), encoding, true);
    AddString(table, id, text, encoding);
  }
}

namespace {

GEncoding* JapaneseEncoding() {
  GPlatformEncodingFactory* factory = GetPlatformEncodingFactory();
  return factory == nullptr ? nullptr : factory->GetJapaneseEncoding();
}

// The encodings of the string-table format and the names that select them.
struct NamedEncoding {
  const char* name;
  GEncoding* (*get)();
};
constexpr NamedEncoding kNamedEncodings[] = {
    {"WinAnsiEncoding", &GetWinAnsiEncoding}, {"MacRomanEncoding", &GetMacRomanEncoding},
    {"UnicodeEncoding", &GetUnicodeEncoding}, {"UTF8Encoding", &GetUTF8Encoding},
    {"ShiftJISEncoding", &JapaneseEncoding},
};

}  // namespace

GEncoding* EncodingByName(const GString& name) {
  for (const NamedEncoding& named : kNamedEncodings) {
    if (name == GString(named.name)) return named.get();
  }
  return nullptr;
}

const char* NameOfEncoding(GEncoding* encoding) {
  for (const NamedEncoding& named : kNamedEncodings) {
    if (encoding != nullptr && named.get() == encoding) return named.name;
  }
  return nullptr;
}

bool SetCurrentLanguage(const GString& language) {
  GLanguageTable* table = GetLanguageTable(language);
  if (table != nullptr) {
    MakeCurrent(language, table);
  } else {
    MakeCurrent(GString(kEnglish), Registry().englishTable);
  }
  return table != nullptr;
}

GString GetCurrentLanguage() { return Registry().currentLanguage; }

const GString& GetCurrentLanguageUTF8() { return Registry().currentLanguageUTF8; }

void SetStringFileSource(const GPathName& folder, const GString& prefix, uint32_t minimum, uint32_t maximum,
                         uint32_t width) {
  Registry().fileSource = GStringFileSource{folder, prefix, minimum, maximum, width};
}

const GStringFileSource& GetStringFileSource() { return Registry().fileSource; }

void SetStringFileLoader(GStringFileLoader loader) { Registry().loader = loader; }

void SetStringFilePrefix(const GString& prefix) { Registry().exportPrefix = prefix; }

const GString& GetStringFilePrefix() { return Registry().exportPrefix; }
