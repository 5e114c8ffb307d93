// The prefs text format, in which preference modules are kept in files that other programs read and write
// too. Written form (every line ends with CR LF; in the Unicode encoding the text starts with the byte-order
// mark FF FE and is UTF-16 little-endian, other encodings get no mark):
//
//   #BEGINPREFS
//                       for each section with at least one key, in slot order:
//   (empty line)          an empty line,
//   "section"             the section name, escaped and quoted,
//   <dictionary block>    its keys and values (GDictText.h)
//   (empty line)
//   #ENDPREFS
//
// A module without sections gives the three lines "#BEGINPREFS", an empty line and "#ENDPREFS". Section
// names and keys are ASCII text. The reading rules are those of GDictListReader with the markers
// "#BEGINPREFS" and "#ENDPREFS": malformed text never throws, reading stops at the first problem and keeps
// what was read before it.
//
// K, the type of section names and keys, is GBuffer (GPrefSections) or GString.
#pragma once

#include "core/files/GPathName.h"
#include "core/memory/GHashTable.h"
#include "core/text/GString.h"
#include "settings/GSettingsTables.h"

class GEncoding;
class GInStream;
class GOutStream;
class GPrefModule;

// Writes the module's sections, or a section table, as prefs text in the encoding (null: the default
// encoding). The text is made in memory and written to the stream in one piece.
void WritePrefsText(const GPrefModule& module, GOutStream& out, GEncoding* encoding);
void WritePrefsText(const GPrefSections& sections, GOutStream& out, GEncoding* encoding);
// Empties the sections and reads prefs text into them; a null encoding is detected from a byte-order mark
// (else the system's code page). False when the text does not start with "#BEGINPREFS" or ends in a word
// other than "#ENDPREFS".
template <typename K>
bool ReadPrefsText(GHashTable<K, GHashTable<K, GString>>& sections, GInStream& in, GEncoding* encoding);

// The same on a file, which must exist; file errors throw.
template <typename K>
bool ReadPrefsFile(const GPathName& file, GHashTable<K, GHashTable<K, GString>>& sections,
                   GEncoding* encoding);
// Reads a file that another program writes too, and may have left damaged (cut short or overwritten), so
// that nothing readable is lost: as ReadPrefsFile, but a section whose block fails keeps the keys read before
// the failure. True only when the text was whole (GDictListReader::ReadKeepingDamaged); false when the
// reading stopped at damage, an empty file included: every writer of prefs text writes at least its
// markers. The file must exist; file errors throw.
bool ReadPrefsFileKeepingDamaged(const GPathName& file, GPrefSections& sections);
// Creates or replaces the file with the prefs text of the sections in one step (ReplaceFileContent).
void WritePrefsFile(const GPrefSections& sections, const GPathName& file, GEncoding* encoding);
