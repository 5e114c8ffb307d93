#include "zozuriror/GSessionInfo.h"

#include "zozuriror/PWinSessionInfo.h"

GSessionInfo& GetSessionInfo() {
  // Never deleted: it is kept until the process ends, also for the static destructors that may ask for it.
  static GSessionInfo* const instance = new PWinSessionInfo;
  return *instance;
}
