#include "apps/host/HostPageRange.h"

#include <cctype>

namespace {

// Reads the page number at position; false when there is no digit there or it lies outside 1 to pageCount.
bool ReadPage(const std::string& range, size_t* position, int pageCount, int* page) {
  const size_t start = *position;
  long value = 0;
  while (*position < range.size() && std::isdigit(static_cast<unsigned char>(range[*position]))) {
    // Digits beyond the page count cannot become a page again; stop counting before the number overflows.
    if (value <= pageCount) value = value * 10 + (range[*position] - '0');
    ++*position;
  }
  *page = static_cast<int>(value <= pageCount ? value : 0);
  return *position > start && value >= 1 && value <= pageCount;
}

}  // namespace

bool ParsePageRange(const std::string& range, int pageCount, std::vector<int>* pages) {
  pages->clear();
  size_t position = 0;
  while (true) {
    int first = 0;
    if (!ReadPage(range, &position, pageCount, &first)) return false;
    int last = first;
    if (position < range.size() && range[position] == '-') {
      ++position;
      if (!ReadPage(range, &position, pageCount, &last) || last < first) return false;
    }
    for (int page = first; page <= last; ++page) pages->push_back(page);
    if (position == range.size()) return true;
    if (range[position] != ',') return false;
    ++position;
  }
}
