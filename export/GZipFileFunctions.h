// The file functions through which minizip reads and writes archives, over the platform's wide-character
// file calls (CreateFileW, ReadFile, WriteFile, SetFilePointerEx, CloseHandle): Debian's minizip brings no
// Windows file layer of its own. The archive's name, given to unzOpen2_64 or zipOpen2_64, is a
// zero-terminated UTF-16 path (const WCHAR*).
#pragma once

#include <ioapi.h>

// Fills functions with the platform's file calls.
void FillPlatformZipFileFunctions(zlib_filefunc64_def& functions);
