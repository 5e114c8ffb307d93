// Fuzz target for path normalisation: any UTF-8 text becomes a GPathName. The normalised text must not grow,
// must hold no "." component and no name with trailing spaces or points, must survive the round trip through
// the (long) platform notation, and the other text operations must not fail on it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/errors/GException.h"
#include "core/files/GPathName.h"
#include "core/text/GWideText.h"

namespace {

size_t RootLength(const std::u16string& text) {
  if (text.size() >= 2 && text[1] == u':') return text.size() > 2 && text[2] == u'/' ? 3 : 2;
  if (text.compare(0, 2, u"//") == 0) {
    const size_t serverEnd = text.find(u'/', 2);
    return serverEnd == std::u16string::npos ? text.size() : serverEnd + 1;
  }
  if (!text.empty() && text.back() == u':') return text.size();
  return !text.empty() && text[0] == u'/' ? 1 : 0;
}

// No component after the root is "." and none but ".." ends in a space or a point.
void CheckComponents(const std::u16string& text) {
  size_t start = RootLength(text);
  while (start <= text.size()) {
    size_t end = text.find(u'/', start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string part = text.substr(start, end - start);
    Require(part != u".");
    if (part != u".." && !part.empty()) Require(part.back() != u' ' && part.back() != u'.');
    start = end + 1;
  }
}

void CheckPlatformRoundTrip(const GPathName& path, const std::u16string& text) {
  // Backslashes are no separators internally, and "//?/" would read back as a long prefix.
  if (text.find(u'\\') != std::u16string::npos || text.compare(0, 4, u"//?/") == 0) return;
  GPathName back;
  back.SetPlatformText(path.GetLongPlatformText());
  Require(back.GetPathString() == path.CreateFromText(path.GetPathString()).GetPathString());
}

void ExerciseOperations(const GPathName& path) {
  path.GetParent();
  path.GetName();
  path.GetExtension();
  path.GetNameWithoutExtension();
  path.GetDepth();
  GPathName renamed(path);
  renamed.SetExtension("pdf");
  try {
    if (path.IsAbsolute()) {
      Require(path.MakeRelativeTo(path).IsEmpty());
    } else {
      GPathName joined(GPathName("C:/base"), path);
      Require(joined.IsAbsolute());
    }
  } catch (const GException&) {
    std::abort();  // an absolute path is relative to itself; a relative path joins any folder
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const GString input(data, static_cast<int32_t>(size), GetUTF8Encoding(), false);
  const GPathName path(input);
  const std::u16string text = GToWide(path.GetPathString());
  Require(text.size() <= GToWide(input).size());
  CheckComponents(text);
  CheckPlatformRoundTrip(path, text);
  ExerciseOperations(path);
  return 0;
}
