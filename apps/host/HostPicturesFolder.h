// HostPicturesFolder: the folder of one run's pictures of the dialogs and message boxes, new for the run, so
// that a run's pictures are never mixed with (or written over) those of an earlier run. It is a numbered
// folder below the pictures folder of the command line ("host-standin-pictures/001", "002", ...), the next
// number after the highest there, made in one step so that two runs at once never share one. Nothing of an
// earlier run is deleted; the folder is removed at the end when no picture went into it.
#pragma once

#include <string>

class HostPicturesFolder {
 public:
  HostPicturesFolder() = default;
  ~HostPicturesFolder();
  HostPicturesFolder(const HostPicturesFolder&) = delete;
  HostPicturesFolder& operator=(const HostPicturesFolder&) = delete;

  // Makes the run's folder below base (and base, when missing); false with the path and the system's reason
  // when it cannot be made.
  bool Make(const std::string& base, std::string* error);
  // The run's folder, an absolute path.
  const std::string& Path() const { return fPath; }

 private:
  std::string fPath;
};
