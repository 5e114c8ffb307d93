// The dictionary block: the plain-text form in which dictionaries travel through prefs files and through the
// messages exchanged with the Zozuriror application.
//
//   #BEGINDICT
//   "key" "value"      one line per entry, in slot order; key and value escaped (EscapeText) and quoted
//   #ENDDICT
//
// Every line ends with CR LF. Keys become text, and text becomes keys, through the ASCII encoding, so only
// ASCII keys survive a round trip. Values are written in UTF-16 and come back in the reader's encoding.
//
// The reading rules are part of the format, because other programs write blocks that must be read the way
// they expect:
// - the block starts with the word "#BEGINDICT"; blank lines may follow it, or the first entry may stand on
//   the same line;
// - an entry is a quoted key and a quoted value on one line (a quoted string may itself run over several
//   lines); the rest of the value's line is ignored; a key read again takes the later value;
// - after an entry only blanks are skipped, so a blank line between two entries fails the block;
// - any word that starts with "#" ends the block, "#ENDDICT" as written or, for instance, "#END"; the rest of
//   its line is consumed;
// - a key without a value, any other word, an unterminated quoted string or the end of the data fails it.
// Malformed text is reported by the answer only (false); entries read before the failure stay in the
// dictionary. Errors of the underlying stream pass through as GException.
//
// K, the key type, is GBuffer (GDictionary) or GString.
#pragma once

#include "core/memory/GHashTable.h"
#include "core/text/GString.h"
#include "settings/GSettingsTables.h"

class GBin2TextStream;
class GText2BinStream;

// Replaces out by the whole block, as UTF-16 text.
template <typename K>
void WriteDictText(const GHashTable<K, GString>& dictionary, GString& out);
// Writes the whole block through a text output stream, in the stream's encoding.
template <typename K>
void WriteDictText(const GHashTable<K, GString>& dictionary, GText2BinStream& out);

// Empties the dictionary and reads one block from the stream; false when the block is malformed.
template <typename K>
bool ReadDictText(GHashTable<K, GString>& dictionary, GBin2TextStream& in);
// The same from the bytes of text, read in text's own encoding.
template <typename K>
bool ReadDictText(GHashTable<K, GString>& dictionary, const GString& text);

// A key from its text, through the ASCII encoding (characters outside ASCII are replaced).
void MakeDictKey(const GString& text, GBuffer& key);
void MakeDictKey(const GString& text, GString& key);
// The text of a key, through the ASCII encoding.
GString GetDictKeyText(const GBuffer& key);
GString GetDictKeyText(const GString& key);
