// The C run-time's file-permission calls of Windows (<io.h>, <sys/stat.h>): whether a file may be written,
// and making it read-only or writable again. Like the run-time, they report failures through errno.
#pragma once

#include "platform/WinTypes.h"

// The permission bits of _wchmod; a file without _S_IWRITE is read-only.
#define _S_IWRITE 0x0080
#define _S_IREAD 0x0100

// 0 when the entry exists and allows the access of mode: 0 (exists), 2 (write), 4 (read) or 6 (read and
// write). Every file may be read, a read-only file refuses writing (EACCES), a folder allows every mode.
// A missing entry gives ENOENT; another mode or a null path EINVAL. Failures answer -1.
int _waccess(LPCWSTR path, int mode);

// Makes the entry read-only when pmode lacks _S_IWRITE and writable when it has it; other bits are ignored.
// 0 on success; -1 with ENOENT for a missing entry, EINVAL for a null path.
int _wchmod(LPCWSTR path, int pmode);
