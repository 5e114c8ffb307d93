// Names of parameterised tests made from a text of the case: every character that GoogleTest does not take
// in a name becomes "_".
#pragma once

#include <cctype>
#include <string>

inline std::string ParameterName(std::string text) {
  for (char& c : text) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return text;
}
