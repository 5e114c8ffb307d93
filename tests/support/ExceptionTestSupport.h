// Small helpers for tests that look at texts and thrown error codes.
#pragma once

#include <cstdint>
#include <string>

#include "core/errors/GException.h"
#include "core/errors/GFrameworkErrors.h"
#include "core/text/GString.h"

// The text as UTF-8, for comparisons and messages.
inline std::string Utf8Of(const GString& text) { return text.GetUTF8().GetCString(); }

// What the tests' helper processes print for a GException they catch.
inline std::string ErrorAnswer(int32_t code) { return "error " + std::to_string(code); }

// The error code of the GException that the operation throws, 0 when it throws none.
template <typename Operation>
int32_t ErrorCodeOf(Operation operation) {
  try {
    operation();
  } catch (const GException& e) {
    return e.GetErrorCode();
  }
  return 0;
}
