// The framework's built-in English error texts: one entry per framework error code (GFrameworkErrors.h),
// registered for "enUS" in "WinAnsiEncoding" at framework start-up. An exception's error code is the string
// ID of its message, so these are the texts an exception shows unless a string file of the user's language
// translates them.
#pragma once

#include <cstdint>

#include "core/messages/GStringTables.h"

extern const GStringTableEntry kFrameworkErrorTexts[];
extern const int32_t kFrameworkErrorTextCount;

// The address of the maker's support portal that the text of kErrorInternal names. It is a placeholder until
// the product's own portal is known; a translation or a later preference replaces the whole text of
// kErrorInternal.
extern const char kDefaultSupportAddress[];
