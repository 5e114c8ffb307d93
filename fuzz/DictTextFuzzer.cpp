// Fuzz target for the dictionary text reader, which reads blocks that the Zozuriror application writes. The
// first byte picks the encoding of the text (ASCII, UTF-8, WinAnsi or UTF-16), the rest is read as one
// block; reading may not throw. What was read must survive writing: written, it reads back completely without
// more keys (keys that differ only in their line ends become one, as the escaping writes every line end
// alike), and a second round trip changes nothing. A text in memory is read without a stream where its
// encoding allows: it must read exactly as the text reader reads its bytes.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "SettingsTableChecks.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/streams/GBin2TextStream.h"
#include "core/streams/GMemoryInStream.h"
#include "settings/GDictText.h"

namespace {

GEncoding* EncodingFor(uint8_t selector) {
  switch (selector % 4) {
    case 0: return GetASCIIEncoding();
    case 1: return GetUTF8Encoding();
    case 2: return GetWinAnsiEncoding();
    default: return GetUnicodeEncoding();
  }
}

GDictionary RoundTrip(const GDictionary& dictionary) {
  GString written;
  WriteDictText(dictionary, written);
  GDictionary readBack;
  Require(ReadDictText(readBack, written));
  return readBack;
}

// The text read through the text reader over its bytes, whatever path ReadDictText takes for a text.
bool ReadThroughStream(const GString& text, GDictionary& read) {
  GMemoryInStream bytes(text.GetBuffer());
  GBin2TextStream in(bytes, text.GetEncoding());
  return ReadDictText(read, in);
}

bool SameBytesAndEncoding(const GString& a, const GString& b) {
  return a.GetEncoding() == b.GetEncoding() && a.GetBuffer() == b.GetBuffer();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > kMaxFuzzInputSize) return 0;
  const GString text(data + 1, static_cast<int32_t>(size - 1), EncodingFor(data[0]), true);
  GDictionary read;
  const bool result = ReadDictText(read, text);
  GDictionary streamed;
  Require(ReadThroughStream(text, streamed) == result);
  Require(SameEntries(read, streamed, SameBytesAndEncoding));
  const GDictionary once = RoundTrip(read);
  Require(once.GetCount() <= read.GetCount());
  Require(SameDictionary(once, RoundTrip(once)));
  return 0;
}
