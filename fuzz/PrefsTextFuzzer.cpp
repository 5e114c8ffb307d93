// Fuzz target for the prefs text reader, which reads files that another application writes. Any bytes are
// read as prefs text with the encoding detected, through small buffered chunks; reading may not throw. What
// was read must then survive writing: written in UTF-16 it reads back completely, without more sections than
// had keys (names and keys that differ only in their line ends become one, as the escaping writes every line
// end alike), and a second round trip changes nothing.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "SettingsTableChecks.h"
#include "core/encodings/GSharedEncodings.h"
#include "core/streams/GBufferOutStream.h"
#include "core/streams/GBufferedInStreamDecorator.h"
#include "core/streams/GMemoryInStream.h"
#include "settings/GPrefsText.h"

namespace {

bool Read(const GBuffer& bytes, GPrefSections& sections) {
  GMemoryInStream source(bytes);
  GBufferedInStreamDecorator buffered(source, GBufferedInStreamDecorator::kMinimumChunkSize);
  return ReadPrefsText(sections, buffered, nullptr);
}

GPrefSections RoundTrip(const GPrefSections& sections) {
  GBufferOutStream written;
  WritePrefsText(sections, written, GetUnicodeEncoding());
  GPrefSections readBack;
  Require(Read(written.GetBytes(), readBack));
  return readBack;
}

int32_t CountSectionsWithKeys(const GPrefSections& sections) {
  int32_t count = 0;
  for (const auto& section : sections) count += section.GetValue().IsEmpty() ? 0 : 1;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxFuzzInputSize) return 0;
  GPrefSections read;
  Read(GBuffer(data, static_cast<int32_t>(size)), read);
  const GPrefSections once = RoundTrip(read);
  Require(once.GetCount() <= CountSectionsWithKeys(read));
  Require(SameSections(once, RoundTrip(once)));
  return 0;
}
