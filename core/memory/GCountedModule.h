// Helpers for the modules and services that are started and stopped in pairs.
//
// GModuleCount: the start count of a module. Only the first start and the last stop act; a surplus stop
// leaves the count at 0. The owner serialises the calls (the framework's lock, or the host's one thread).
//
// GServiceInstance<T>: the one live instance of a process-wide service. Replacing it deletes the replaced
// instance. It has no destructor of its own, so a service still live at process exit is not torn down after
// the services it uses.
#pragma once

class GModuleCount {
 public:
  // Counts a start; true when it is the first, so the caller starts the module.
  bool Start() { return fCount++ == 0; }
  // Takes back a first start whose work failed, so that the module stays stopped.
  void CancelStart() {
    if (fCount > 0) --fCount;
  }
  // Counts a stop; true when it ends the last start, so the caller stops the module.
  bool Stop() { return fCount > 0 && --fCount == 0; }
  int GetCount() const { return fCount; }

 private:
  int fCount = 0;
};

template <class T>
class GServiceInstance {
 public:
  // Makes `service` (or nothing) the live instance and deletes the one it replaces.
  void Replace(T* service) {
    T* replaced = fService;
    fService = service;
    delete replaced;
  }
  void Release() { Replace(nullptr); }
  T* Get() const { return fService; }
  bool IsLive() const { return fService != nullptr; }

 private:
  T* fService = nullptr;
};
