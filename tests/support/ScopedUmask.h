// Sets the process's file mode creation mask for its lifetime, for tests of the permissions that new files
// get: with the usual mask (022) a file created without a mode of its own is readable by everyone.
#pragma once

#include <sys/stat.h>

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask = 022) : fSaved(umask(mask)) {}
  ~ScopedUmask() { umask(fSaved); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t fSaved;
};
