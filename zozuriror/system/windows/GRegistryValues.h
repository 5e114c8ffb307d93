// Reading values of the machine's registry (HKEY_LOCAL_MACHINE, read access) by their type and the byte
// count the registry returns: a string's bytes need not end in a terminator, so a text is never read past
// them, and a trailing zero is dropped only when there is one.
#pragma once

#include <cstdint>

#include "core/text/GString.h"
#include "platform/WinAPI.h"

// A REG_DWORD value of exactly four bytes; false for any other type or size, or when it cannot be read.
bool ReadRegistryNumber(LPCWSTR key, LPCWSTR valueName, uint32_t& number);
// A REG_SZ value of at most maxBytes bytes; false (and text empty) otherwise.
bool ReadRegistryText(LPCWSTR key, LPCWSTR valueName, uint32_t maxBytes, GString& text);

// The text of a REG_SZ value's bytes as the registry returned them: UTF-16 units (an odd last byte is no
// unit), one trailing zero unit dropped when present. False for any other type.
bool DecodeRegistryText(DWORD type, const BYTE* data, DWORD size, GString& text);
