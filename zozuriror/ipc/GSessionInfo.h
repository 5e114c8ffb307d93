// GSessionInfo: the terminal-services sessions of the machine as the Zozuriror link names its objects in
// them: the current session, the sessions to look in, and the namespace prefix of a session's objects.
// One instance per process (PWinSessionInfo on Windows), made on first use and kept until the process ends.
#pragma once

#include <cstdint>

#include "core/memory/GArray.h"
#include "core/text/GString.h"

class GSessionInfo {
 public:
  virtual ~GSessionInfo() = default;
  GSessionInfo(const GSessionInfo&) = delete;
  GSessionInfo& operator=(const GSessionInfo&) = delete;

  // The current session's ID; kGlobalSessionId (-1) where there are no sessions or it cannot be read.
  virtual int32_t GetSessionId() = 0;
  // Empties ids, then appends kGlobalSessionId and, where there are sessions, every session of the machine.
  virtual void GetSessionIds(GArray<int32_t>& ids) = 0;
  // The namespace prefix of a session's section names (GetSessionNamePrefixOf of the running edition).
  virtual void GetObjectNamePrefix(GString& prefix, int32_t sessionId) = 0;

 protected:
  GSessionInfo() = default;
};

// The process's instance.
GSessionInfo& GetSessionInfo();
