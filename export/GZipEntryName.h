// The names of the entries of a Zozuriror package: how they are decoded from the archive, cleaned into names
// that the file system takes, and which of them may be extracted at all.
//
// Decoding. Besides its standard name an entry may carry its name in UTF-8 in a private block of its extra
// field. The extra field is read as a sequence of blocks: a 2-byte identifier (the private block's is D3 D7),
// a signed 32-bit length, most significant byte first, and that many data bytes; a private block's data is
// the UTF-8 byte-order mark EF BB BF followed by the name. Reading stops where a block would not fit in the
// field; other blocks, and private blocks without the mark, are skipped. (This is not the zip format's own
// layout of extra fields: a standard block before the private one ends the reading.)
#pragma once

#include <QByteArray>
#include <QString>

// The name bytes of the first private name block of the extra field; false when it has none.
bool FindPrivateEntryName(const QByteArray& extraField, QByteArray& name);

// The entry's name: that of a private name block when it is not empty; the raw name as UTF-8 when the block
// holds an empty name, or when the raw name is valid UTF-8; otherwise the raw name in the system's OEM code
// page.
QString DecodeEntryName(const QByteArray& rawName, const QByteArray& extraField);

// The name as the file system takes it: control characters (U+0000 to U+001F, U+007F), U+FFFD and U+FFFC
// become "_"; trailing points go; * " < > | become "_", and so does "?" outside a leading long-path prefix
// "\\?\" and ":" outside a leading drive part (an optional long-path prefix, a letter, ":" and "\" or "/");
// the result is in Unicode normalisation form C.
QString CleanEntryName(const QString& name);

// Whether a cleaned name, with "/" separators, is a plain relative path that stays inside the folder it is
// extracted to: not empty, no leading "/" (which long-path prefixes and network names start with once their
// backslashes are separators), no drive, no part made only of points and spaces ("." and ".." among them),
// and no part that names a Windows device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with or without
// an extension).
bool IsPlainRelativePath(const QString& path);
