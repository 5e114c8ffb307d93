// A guard for a test step that might never end, such as a walk caught in a loop: unless the object goes
// within the time given, the test program ends with a message naming the step, so that a hang fails the
// suite instead of stalling it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
 public:
  Watchdog(std::string step, std::chrono::seconds limit)
      : fStep(std::move(step)), fThread([this, limit] { Watch(limit); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(fMutex);
      fDone = true;
    }
    fDoneChanged.notify_one();
    fThread.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch(std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(fMutex);
    if (fDoneChanged.wait_for(lock, limit, [this] { return fDone; })) return;
    std::fprintf(stderr, "watchdog: %s did not end within %lld s\n", fStep.c_str(),
                 static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }

  std::string fStep;
  std::mutex fMutex;
  std::condition_variable fDoneChanged;
  bool fDone = false;
  std::thread fThread;  // last: it starts once everything it uses is there
};
