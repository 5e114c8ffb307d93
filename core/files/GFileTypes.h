// The file-type registry: framework file types by number, each with the extension its files carry. Only the
// types that the framework itself creates files of are registered.
#pragma once

#include <cstdint>

#include "core/text/GString.h"

enum GFileTypeID : int32_t {
  kFileTypeLock = 9,  // a lock file (GLockFile.h)
};

// Framework start-up and shut-down of the table.
void GStartFileTypeTable();
void GStopFileTypeTable();

// The extension of the type without its ".", or empty for a type that is not registered (or before start-up).
GString GetFileTypeExtension(int32_t fileType);
