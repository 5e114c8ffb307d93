// GDateTime: a calendar date and time of day, as the framework hands out the times of files. The fields are
// those of the platform's system time, so that converting between the two is a field-by-field copy.
#pragma once

#include <cstdint>
#include <tuple>

struct GDateTime {
  uint16_t year = 0;
  uint16_t month = 0;      // 1 (January) to 12
  uint16_t dayOfWeek = 0;  // 0 (Sunday) to 6
  uint16_t day = 0;        // of the month, from 1
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

// Earlier and later by the calendar (the day of the week takes no part).
inline bool operator<(const GDateTime& a, const GDateTime& b) {
  return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second, a.milliseconds) <
         std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second, b.milliseconds);
}
