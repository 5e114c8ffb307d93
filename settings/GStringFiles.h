// Loading string files: which files of a folder belong to a language, and reading them into the string-table
// registry the first time the language is asked for.
#pragma once

#include <cstdint>

#include "core/files/GPathName.h"
#include "core/text/GString.h"

// Reads every string file of the folder that matches the language code into the registry, in the folder's
// enumeration order, and answers the number of files read (0 when the folder is empty or does not exist).
// Every table of such a file is loaded, whatever its language. A file matches when
//   - its extension is "lng" in any letter case,
//   - its name without the extension, upper-cased (N), is ASCII,
//   - N is at least as long as the code, the prefix and width together,
//   - N starts with the prefix (which is not upper-cased, so it must be given in upper case),
//   - N contains the upper-cased code anywhere, and
//   - the width characters of N after the prefix, read as a decimal number (0 when width is 0), lie between
//     minimum and maximum.
// So with the prefix "CSP" and width 0, CSP_frFR.lng, cspFRFR.LNG and CSP_all_frFR_v2.lng are files of
// "frFR". A file that cannot be opened or read throws the file stream's exception.
int32_t LoadStringFiles(const GPathName& folder, const GString& prefix, uint32_t minimum, uint32_t maximum,
                        uint32_t width, const GString& code);

// Makes LoadStringFiles, on the source set with SetStringFileSource, the registry's string-file loader.
void InstallStringFileLoader();
