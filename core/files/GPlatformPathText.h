// The one conversion of a path into the text that a platform call takes: its long platform text
// (GPathName::GetLongPlatformText) as UTF-16, zero-terminated by the string.
//
// A path that would reach the platform as the name of another file is refused with kErrorInvalidPath
// before any call is made: a path whose text holds a zero character, where the platform would end the name,
// and a path whose text its encoding cannot decode (an invalid UTF-8 sequence, a byte without a character),
// which reaches path code cut short or altered and marked with a zero (GToWide). Passed on,
// "victim<0xFF>.bak" would name its neighbour "victim", and "keep/<0xFF>-tmp" the folder "keep".
#pragma once

#include <string>

#include "core/files/GPathName.h"

std::u16string GToPlatformPathText(const GPathName& path);
