#include "apps/host/HostSuiteSupport.h"

#include <utility>

HostError Log(const char* suite, int entry, const char* name, std::string arguments, HostError result,
              std::string note) {
  return ActiveHostState()->fLog.Add({suite, entry, name, std::move(arguments), result, std::move(note)});
}

std::string Join(std::initializer_list<std::string> parts) {
  std::string text = "(";
  for (const std::string& part : parts) text += (text.size() > 1 ? ", " : "") + part;
  return text + ")";
}

std::string QuoteOrNull(const char* text) { return text ? Quote(text) : "null"; }

std::string Describe(const HostString* string) {
  const HostString* live = ActiveHostState()->fStrings.Find(string);
  return live ? "string " + std::to_string(live->fNumber) + " " + Quote(live->fUtf8) : "unknown string";
}

std::string Describe(const HostFilePath* path) {
  const HostFilePath* live = ActiveHostState()->fFilePaths.Find(path);
  return live ? "path " + std::to_string(live->fNumber) + " " + Quote(live->fText) : "unknown path";
}

std::string Describe(const HostActionParameters* parameters) {
  const HostActionParameters* live = ActiveHostState()->fParameterBlocks.Find(parameters);
  return live ? "parameters " + std::to_string(live->fNumber) : "unknown parameters";
}

HostMenuItem* FindMenuItem(const HostMenuItem* item) {
  for (const auto& live : ActiveHostState()->fMenuItems) {
    if (live.get() == item) return live.get();
  }
  return nullptr;
}

std::string Describe(const HostMenuItem* item) {
  const HostMenuItem* live = FindMenuItem(item);
  return live ? "item " + std::to_string(live->fNumber) : "unknown item";
}

bool IsUtf8(const unsigned char* bytes, size_t count) {
  size_t i = 0;
  while (i < count) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return false;
    }
    if (count - i < length || bytes[i + 1] < low || bytes[i + 1] > high) return false;
    for (size_t k = 2; k < length; ++k) {
      if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return false;
    }
    i += length;
  }
  return true;
}
