// The UI toolkit's built-in English strings, registered at the UI module's start, and the IDs of those the
// toolkit shows itself.
#pragma once

#include <cstdint>

constexpr uint32_t kAllFilesStringID = 2021;
constexpr uint32_t kSupportedFilesStringID = 2022;
constexpr uint32_t kDontShowAgainStringID = 1100;
constexpr uint32_t kPasswordStringID = 2440;
constexpr uint32_t kConfirmPasswordStringID = 2441;
constexpr uint32_t kWrongConfirmStringID = 2442;
constexpr uint32_t kPasswordsDoNotMatchStringID = 2443;

// Registers the table ("enUS", WinAnsi); texts already there (from string files) are kept.
void RegisterUIStrings();
