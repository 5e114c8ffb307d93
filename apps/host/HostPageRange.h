// The page range of the host's save-as event: "1-3,5" names pages 1, 2, 3 and 5 of the document.
#pragma once

#include <string>
#include <vector>

// The pages (counted from 1) that the range names, in its order: numbers and ascending spans "a-b"
// separated by commas, nothing else. False for an empty, incomplete or reversed range and for a page
// outside 1 to pageCount.
bool ParsePageRange(const std::string& range, int pageCount, std::vector<int>* pages);
