// The watchdog of a test that could hang (threads that could deadlock, a wait for another process): when the
// test has not stopped the watchdog in time, it writes its message and ends the process, so that the test
// fails instead of hanging the suite. One watchdog per process; CTest runs each test in a process of its own.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cstring>

inline const char*& WatchdogMessage() {
  static const char* message = "";
  return message;
}

// message must stay alive until the watchdog is stopped (a literal).
inline void StartWatchdog(unsigned seconds, const char* message) {
  WatchdogMessage() = message;
  signal(SIGALRM, [](int) {
    const char* text = WatchdogMessage();
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
    _exit(2);
  });
  alarm(seconds);
}

inline void StopWatchdog() { alarm(0); }
