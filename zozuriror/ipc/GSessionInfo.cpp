#include "zozuriror/ipc/GSessionInfo.h"

#include "zozuriror/ipc/windows/PWinSessionInfo.h"

GSessionInfo& GetSessionInfo() {
  // Never deleted: it is kept until the process ends, also for the static destructors that may ask for it.
  static GSessionInfo* const instance = new PWinSessionInfo;
  return *instance;
}
