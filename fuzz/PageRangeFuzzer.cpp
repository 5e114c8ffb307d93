// Fuzz target for the host stand-in's page range parser: the first byte is the document's page count, the
// rest the range text the plug-in passes. A range that is taken names at least one page, every page lies
// between 1 and the count, and the text holds nothing but digits, commas and hyphens.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "apps/host/HostPageRange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > kMaxFuzzInputSize) return 0;
  const int pageCount = data[0];
  const std::string range(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<int> pages;
  if (!ParsePageRange(range, pageCount, &pages)) return 0;
  Require(!pages.empty());
  for (const int page : pages) Require(page >= 1 && page <= pageCount);
  for (const char c : range) Require((c >= '0' && c <= '9') || c == ',' || c == '-');
  return 0;
}
