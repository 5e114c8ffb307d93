// GCriticalSection: a recursive lock owned by the thread that entered it, over the platform's critical
// section, which it initialises and deletes itself. GCriticalSectionLock holds one for a scope, so that an
// exception leaving the scope releases it.
#pragma once

#include "core/memory/GNonCopyable.h"
#include "platform/WinBase.h"

class GCriticalSection : private GNonCopyable {
 public:
  GCriticalSection() { InitializeCriticalSection(&fSection); }
  ~GCriticalSection() { DeleteCriticalSection(&fSection); }

  void Enter() { EnterCriticalSection(&fSection); }
  void Leave() { LeaveCriticalSection(&fSection); }

 private:
  CRITICAL_SECTION fSection;
};

class GCriticalSectionLock : private GNonCopyable {
 public:
  explicit GCriticalSectionLock(GCriticalSection& section) : fSection(section) { fSection.Enter(); }
  ~GCriticalSectionLock() { fSection.Leave(); }

 private:
  GCriticalSection& fSection;
};
