// GCriticalSection: a recursive lock owned by the thread that entered it, over the platform's critical
// section, which it initialises and deletes itself. The platform's object is kept in opaque storage, so
// that this header (included by nearly everything through the allocator) names no platform type.
// GCriticalSectionLock holds one for a scope, so that an exception leaving the scope releases it.
#pragma once

#include <cstddef>

#include "core/memory/GNonCopyable.h"

class GCriticalSection : private GNonCopyable {
 public:
  GCriticalSection();
  ~GCriticalSection();

  void Enter();
  void Leave();

  // The size of the platform's critical section on the platforms the framework is built for.
  static constexpr size_t kStorageBytes = 40;

 private:
  alignas(void*) unsigned char fStorage[kStorageBytes];
};

class GCriticalSectionLock : private GNonCopyable {
 public:
  explicit GCriticalSectionLock(GCriticalSection& section) : fSection(section) { fSection.Enter(); }
  ~GCriticalSectionLock() { fSection.Leave(); }

 private:
  GCriticalSection& fSection;
};
