// The calendar time of a Windows SYSTEMTIME as the C library's broken-down time, for comparing the platform's
// times with the C library's.
#pragma once

#include <ctime>

#include "platform/WinAPI.h"

inline std::tm CalendarTimeOf(const SYSTEMTIME& time) {
  std::tm calendar{};
  calendar.tm_year = time.wYear - 1900;
  calendar.tm_mon = time.wMonth - 1;
  calendar.tm_mday = time.wDay;
  calendar.tm_hour = time.wHour;
  calendar.tm_min = time.wMinute;
  calendar.tm_sec = time.wSecond;
  return calendar;
}
