// The text functions of the framework's quoted-text form, shared by the text writer and the dictionary
// format: escaping, quoting, splitting, and the blank bytes of hexadecimal text.
#pragma once

#include <cstdint>

#include "core/memory/GArray.h"
#include "core/text/GString.h"

// Escapes the text in place (the result is UTF-16): tab becomes \t; a line feed, a carriage return and
// either pair of them become one \n; a double quote becomes \"; a backslash becomes \\. The apostrophe,
// which the reader also unescapes, is left as it is.
void EscapeText(GString& text);
// Escapes the text in place and surrounds it with double quotes.
void QuoteText(GString& text);
// Replaces out by the pieces of text between the occurrences of separator (in UTF-16), leaving out empty
// pieces unless keepEmpty. An empty separator gives the whole text as one piece.
void SplitText(const GString& text, const GString& separator, GArray<GString>& out, bool keepEmpty);
// True for backspace, tab, line feed, vertical tab, carriage return and space (not for form feed).
bool IsBlankByte(uint8_t byte);
