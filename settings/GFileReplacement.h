// Replacing a file's content in one step, so that the file is never torn, not even by a crash or a kill in
// the middle: the new content goes to a new file in the same folder ("~_<six digits>_<name>.tmp"), which is
// flushed to the disk and then moved over the old file in one step. Readers see the old or the new file. The
// new file takes the access rights and group of the old one, so a replaced file keeps them.
#pragma once

#include "core/files/GPathName.h"
#include "core/text/GBuffer.h"

// Creates or replaces the file (and its missing folders) with the content. A file that another program holds
// open cannot be replaced on Windows: the replacement waits for it up to about a second, then fails with
// the system error of a file in use (ERROR_SHARING_VIOLATION). A failure throws, leaves the old file as it
// was and removes the new one. A process that dies in the middle leaves the old file, or the new one if it
// died after the move; the new file it was writing may stay behind.
void ReplaceFileContent(const GPathName& file, const GBuffer& content);

// Deletes the new files that replacements of the file left behind when their process died in the middle.
// Only for a caller that knows no replacement of the file is running (it holds the file's write lock).
void RemoveInterruptedReplacements(const GPathName& file);
