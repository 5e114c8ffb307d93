// The plug-in's product identity during the host's Startup: its names, version and build, which publish the
// product's texts into the string tables and name the string files the tables are exported to.
#pragma once

#include "core/memory/GNonCopyable.h"

// GAICSStartupIdentity installs the plug-in's identity as the process's for the life of the object and
// removes it (which exports the string tables where that is set up) when the object goes. The framework runs
// during the object's whole life.
class GAICSStartupIdentity : private GNonCopyable {
 public:
  GAICSStartupIdentity();
  ~GAICSStartupIdentity();
};
