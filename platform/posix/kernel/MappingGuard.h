// The guard of the mappings of object files (SharedObjects.h). A Windows section cannot shrink, but a file can:
// another process that cuts an object file short (truncate) would make every access of this process to a
// mapping of the cut part die of SIGBUS. The guard's SIGBUS handler, installed with the first guarded mapping,
// finds the mapping by the faulting address and mends its file: it gives the file its size again and writes
// back the bytes the file must begin with (the object's header and, for a mutex, a new unlocked mutex), so
// that the access is retried and succeeds and the cut part reads as zeros in every process. When the file
// cannot be mended, the rest of the mapping from the faulting page on is replaced by zero pages of this
// process alone, so that the process still lives. Faults outside the guarded mappings go to the handler that
// was installed before (the default, or a sanitizer's).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

#include "platform/WinTypes.h"

namespace zzplatform {

// What mends the file of a mapping: its descriptor (open for writing, kept open while the mapping is
// guarded), the size the file must have and the bytes it begins with.
struct MappedFile {
  int fd = -1;
  off_t size = 0;
  std::vector<BYTE> head;
};

// Guards the mapping at base of length bytes of the file, mapped with the protection (PROT_*).
void GuardMapping(const void* base, size_t length, int protection, MappedFile file);
// Ends the guard of the mapping at base, before it is unmapped.
void UnguardMapping(const void* base);

}  // namespace zzplatform
