// GIPMutexBase<Imp>: the Zozuriror link's inter-process mutex, a platform part (its base, PWin32IPMutexImp on
// Windows) and whether this object holds the mutex, so that destroying it releases what it holds. Lock and
// Unlock go to the platform part; a segment (GIPSharedSegment) counts its own nesting and locks once.
#pragma once

#include <utility>

#include "zozuriror/ipc/windows/PWin32IPMutexImp.h"

template <class Imp>
class GIPMutexBase : public Imp {
 public:
  template <typename... Arguments>
  explicit GIPMutexBase(Arguments&&... arguments) : Imp(std::forward<Arguments>(arguments)...) {}
  // Releases the mutex when it is held; the platform part then closes it.
  ~GIPMutexBase() override {
    if (!fHeld) return;
    try {
      Imp::Unlock();
    } catch (...) {
      // Nobody to tell: the handle closes next, and a mutex left owned is abandoned when its owner ends.
    }
  }

  void Lock() {
    Imp::Lock();
    fHeld = true;
  }
  void Unlock() {
    Imp::Unlock();
    fHeld = false;
  }
  bool IsHeld() const { return fHeld; }

 private:
  bool fHeld = false;
};

using GIPMutex = GIPMutexBase<PWin32IPMutexImp>;
