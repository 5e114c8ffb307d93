// PWinSessionInfo: the sessions from Windows' terminal services. The current session is read once, when the
// instance is made; editions without sessions (3003 to 3007) have only the global namespace.
#pragma once

#include <cstdint>

#include "zozuriror/ipc/GSessionInfo.h"

class PWinSessionInfo : public GSessionInfo {
 public:
  PWinSessionInfo();

  int32_t GetSessionId() override { return fSessionId; }
  void GetSessionIds(GArray<int32_t>& ids) override;
  void GetObjectNamePrefix(GString& prefix, int32_t sessionId) override;

 private:
  int32_t fSessionId;
};
